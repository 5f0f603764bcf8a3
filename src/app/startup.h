// Where the issue's data lies, and whether its tables are there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The directory part of the program's path, with its trailing '/'; empty for a
// path without a directory (the data is then looked for in the current one).
std::string DeriveDataDir(std::string_view programPath);

// The real file of the running program (links resolved), or argv0 when the
// system cannot tell.
std::string ProgramPath(std::string_view argv0);

// A folder named on the command line as a data directory: the path with a
// trailing '/' added when it lacks one. The path's bytes are kept as typed.
std::string DataDirFromArgument(std::string_view dir);

// Why a folder named on the command line cannot be the data directory (the
// system's reason, or "Not a directory"); empty when it can.
std::string DataDirProblem(const std::string& dir);

// Why the files of a folder that exists cannot be listed (the system's
// reason, such as "Permission denied"); empty when they can. Without this a
// folder the user may not read would look like one without an issue.
std::string DataDirUnreadable(const std::string& dir);

// Where a folder installed with a program at this path lies (its modules,
// its sample issue): the folder fromBin (relative to the program's own
// directory), with a trailing '/', when it is a directory; otherwise empty.
std::string FindShippedDir(std::string_view programPath, std::string_view fromBin);

// The current directory with its trailing '/'; empty when the system cannot tell.
std::string CurrentDirectory();

// Where the issue is read from, and the folders looked in to find it.
struct TIssueChoice {
    std::string Dir;  // with its trailing '/'; empty when no folder holds an issue
    std::vector<std::string> Looked;
    // Dir is the newest remembered folder that still holds an issue.
    bool Remembered = false;
    // The newer remembered folders passed over: "DIR: why".
    std::vector<std::string> Passed;
};

// The folder named on the command line (`named`, when given) is taken as it
// is. Without one: the program's own folder when it holds an issue, as a
// DOS-style install keeps program and data together; else the current
// directory when it holds one. A folder holds an issue when any of the three
// tables is there (names in any letter case): a missing one is then told in
// the "Error" box, as for a named folder. When neither holds one and
// `remembered` is given, the folders it returns (the issues opened before,
// newest first; asked only then) are looked in, in their order.
TIssueChoice ChooseIssueDir(const std::string* named, const std::string& ownDir,
                            const std::string& currentDir,
                            const std::function<std::vector<std::string>()>& remembered = {});

// The lines printed on stderr, before the screen, when the issue is one
// opened before: the remembered folders passed over, and which one opens.
std::string RememberedIssueText(const TIssueChoice& choice);

// What `--recent` prints: a line per remembered folder, newest first, with
// the month and year of its issue (UTF-8), or what became of the folder.
std::string RecentIssuesText(const std::vector<std::string>& folders);

// The lines printed on stderr when no folder holds an issue: the folders
// looked in, how to name one, and where the installed sample issue is
// (sampleDir, empty when none was found).
std::string NoIssueText(const std::vector<std::string>& looked, const std::string& sampleDir);

// Which of the three tables an issue needs is missing: the first one, in the
// order areas.dbf, bbs.dbf, control.dbf.
enum class TFileError : uint8_t { None, AreasMissing, BbsMissing, ControlMissing };

// None when areas.dbf, bbs.dbf and control.dbf are all present in the
// directory; otherwise the first one missing.
TFileError CheckDataFiles(const std::string& dataDir);

// What the user is told of it ("BBS.DBF Missing").
std::string_view FileErrorText(TFileError error);
