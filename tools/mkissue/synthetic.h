// A generated issue of any size, for benchmarks and speed tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A word that stands in one blurb of every hundred and nowhere else: a keyword
// found in about 1% of the boards.
constexpr std::string_view kSyntheticRareWord = "zeppelin";

// Writes the six files of an issue with the given number of board rows into
// the directory: 20 areas, deterministic pseudo-random boards of realistic
// widths, about 1% duplicate names and 1% deleted rows, blurbs for most (one in
// a hundred of them names kSyntheticRareWord). Rows are streamed, so a million
// boards need little memory.
bool WriteSyntheticIssue(const std::string& dir, uint32_t boards, std::string& error);
