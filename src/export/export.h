// The single entry of the export subsystem.
#pragma once

#include <cstdint>
#include <string>

#include "model/bbs_record.h"

// Set when writing some output of the last export failed.
extern bool ExportFailed;
// The name the caller puts before " was created" / " could not be created"
// (at most 64 characters).
extern std::string ExportFileName;

// Writes the boards out for an export command (1100 to 1104). Returns true
// when the caller is to report the outcome through ExportFailed and
// ExportFileName. Does not take ownership of the boards.
bool ExportList(uint16_t command, const TBoardList& boards);
