// The menu's commands that name an export format or a search: the one table
// between the command numbers of the screen and the kinds below it.
#pragma once

#include <cstdint>
#include <optional>

#include "export/export.h"
#include "search/search_kind.h"

// The format an export command of the menu names; nothing for any other
// command.
std::optional<TExportFormat> ExportFormatOf(uint16_t command);

// The search a command of the menu names; nothing for any other command.
std::optional<TSearchKind> SearchKindOf(uint16_t command);
