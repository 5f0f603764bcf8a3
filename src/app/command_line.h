// The program's command line: the folder of the issue, and the exports a
// script runs without the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export.h"
#include "search/search_kind.h"

enum class TRunMode {
    Browse,  // the screen, as without options
    Export,  // --export FORMAT
    Module,  // --module FILE
    Help,
    Version,
    Changes,  // --changes DIR: what changed since the issue there
};

// Which board list an export writes, as the screen would show it.
enum class TListKind {
    All,       // the whole table in table order
    Alpha,     // the alphabetic listing
    Area,      // one area's window
    Keyword,   // the "Search Result" window of a keyword search
    Criteria,  // the "Search Result" window of a criteria search
    Changes,   // what changed since the issue in ListArg (a folder, bytes as typed)
};

struct TCommandLine {
    TRunMode Mode = TRunMode::Browse;
    // --export: the format.
    TExportFormat Format = TExportFormat::Ascii;
    TListKind List = TListKind::All;
    // The area code or the keyword, in code page 437; the earlier issue's
    // folder of a changes list, as typed.
    std::string ListArg;
    // A criteria list: its search and the entries checked, bit i for entry i
    // of its code table.
    TSearchKind ListSearch = TSearchKind::Modem;
    uint16_t ListChoice = 0;
    // -o: none for the format's own file name (or the module's path); "-"
    // for standard output. A path, kept as typed: it is checked and written
    // as these bytes.
    std::optional<std::string> Output;
    // With --module: the same path in code page 437, as the module's header
    // holds it (what the module itself is told).
    std::string ModuleOutput;
    // --module: a file name looked for in the module folders, or a path.
    std::string ModuleFile;
    std::optional<std::string> DialCode;  // code page 437
    std::optional<int16_t> BaudIndex;
    std::optional<int16_t> Protocol;
    // The folder as typed; none for the program's own directory.
    // With --changes, the later issue.
    std::optional<std::string> Dir;
    // --changes: the earlier issue's folder as typed.
    std::string ChangesFrom;
};

struct TParsedCommandLine {
    std::optional<TCommandLine> Line;
    // Why the command line is wrong, when Line is empty.
    std::string Error;
};

// The arguments after the program's name.
TParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& args);

// The usage text: options, the browser's keys, where files are looked for.
// dataDir and moduleDir are shown as the places the program would use.
std::string UsageText(std::string_view dataDir, std::string_view moduleDir);

// What --version prints.
std::string VersionText();

// A message of the command line on stderr: "bbsview: " and the error.
std::string CommandLineErrorLine(std::string_view error);

// What a wrong command line gets on stderr: the error line, then where the
// usage is to be had.
std::string UsageErrorText(std::string_view error);
