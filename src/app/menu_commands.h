// The menu's commands that name an export format: the one table between the
// command numbers of the screen and the formats below it.
#pragma once

#include <cstdint>
#include <optional>

#include "export/export.h"

// The format an export command of the menu names; nothing for any other
// command.
std::optional<TExportFormat> ExportFormatOf(uint16_t command);
