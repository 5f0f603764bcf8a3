// The folders of the issues the user opened on the screen, newest first, kept
// between runs in the user's state folder: $XDG_STATE_HOME/bbsview/recent, or
// ~/.local/state/bbsview/recent.
//
// The file is text: the line "bbsview recent issues 1", then one absolute
// folder per line with its trailing '/'. A folder's bytes are kept as they
// are, save that control bytes and the backslash are written as backslash
// escapes (\n, \t, \r, \\, \xNN): any byte but NUL survives, LF included. A
// file that breaks any of this is damaged and read as no folders at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the process's environment says of where state is kept; a variable
// that is not set is none.
struct TStateEnvironment {
    std::optional<std::string> Home;          // HOME
    std::optional<std::string> XdgStateHome;  // XDG_STATE_HOME
    std::optional<std::string> NoState;       // BBSVIEW_NO_STATE

    static TStateEnvironment FromProcess();
};

constexpr std::size_t kRecentIssuesKept = 20;
// A state file longer than this is not read: it cannot be one of ours (20
// folders of PATH_MAX bytes, each byte escaped at most to four).
constexpr std::size_t kRecentIssuesFileLimit = 400 * 1024;

// The folder the state is kept in, without a trailing '/'; empty when nothing
// is kept or read: BBSVIEW_NO_STATE set to anything but "" or "0", or no
// usable base (XDG_STATE_HOME is only taken when absolute, as the XDG rules
// say; else HOME when absolute).
std::string StateFolder(const TStateEnvironment& env);
// The state file in it; empty as StateFolder.
std::string RecentIssuesFile(const TStateEnvironment& env);

// The file's bytes for these folders (at most kRecentIssuesKept are written).
std::string EncodeRecentIssues(const std::vector<std::string>& folders);
// The folders of a file's bytes, newest first; none when the bytes are not
// such a file (no header, a line that is no absolute folder, a bad escape, a
// NUL, a last line without its end).
std::optional<std::vector<std::string>> DecodeRecentIssues(std::string_view bytes);

struct TRecentIssues {
    // Each absolute, with its trailing '/', newest first.
    std::vector<std::string> Folders;
    // Why the state file was not read ("PATH: reason"); empty when it was
    // read, when there is none yet and when no state is kept.
    std::string Problem;
};

// The remembered folders. A missing file is no problem; a damaged,
// unreadable or oversized one, or a state folder that is a file, gives no
// folders and says why.
TRecentIssues ReadRecentIssues(const TStateEnvironment& env);

// The remembered folders alone, newest first; what cannot be read is none.
std::vector<std::string> RecentIssueFolders(const TStateEnvironment& env);

// Puts the folder (resolved to its real absolute path) first in the list,
// dropping an older entry of it and any past kRecentIssuesKept, and writes
// the file anew through a temporary file in the state folder and a rename
// (folders made 0700 where missing, the file 0600). Returns what went wrong,
// as "PATH: reason", in one line: the failure to write, or else a damaged
// file read on the way (which is now replaced); empty when all went well or
// no state is kept.
std::string RememberIssueFolder(const TStateEnvironment& env, const std::string& folder);
