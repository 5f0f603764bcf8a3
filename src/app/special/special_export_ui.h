// Export/Ascii on a special list window: the lines as plain text, to a file
// the user names.
#pragma once

#include <string>
#include <string_view>

#include "special/special_list.h"

namespace ui {
class Application;
}

inline constexpr const char* kSpecialDefaultName = "spec.txt";
inline constexpr int kSpecialNameMax = 64;
inline constexpr const char* kSpecialNoName = "No file name was given";

// The "Export Special" dialog; true, with the name as typed, when it ended
// with OK.
bool ExportSpecialDialog(ui::Application& host, std::string& fileName);

// The typed name (code page 437) as a path in the locale's encoding.
std::string SpecialExportPath(std::string_view typed);

// What the "Error" box says of a write under the typed name that did not
// succeed; empty for one that did.
std::string SpecialExportText(const std::string& name, const TOutputOutcome& outcome);

// Asks for the file name and writes the lines; a failure is reported in the
// "Error" box, success is silent.
void ExportSpecial(ui::Application& host, const TSpecialLines& lines, const TIssue& issue);
