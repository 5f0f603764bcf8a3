// A generated issue of any size, for benchmarks and speed tests.
#pragma once

#include <cstdint>
#include <string>

// Writes the six files of an issue with the given number of board rows into
// the directory: 20 areas, deterministic pseudo-random boards of realistic
// widths, about 1% duplicate names and 1% deleted rows, blurbs for most.
// Rows are streamed, so a million boards need little memory.
bool WriteSyntheticIssue(const std::string& dir, uint32_t boards, std::string& error);
