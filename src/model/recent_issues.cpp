/*
 * Keeps the list of recently opened issue folders in a state file and reads it back. The
 * environment picks the state folder and file; reading opens the file with size and type checks,
 * then decodes it line by line, undoing the backslash escapes and rejecting the whole list at the
 * first bad line. Remembering a folder reads the current list, moves the resolved folder to the
 * front, encodes the list and writes it to a temporary file beside the target. It then swaps it in
 * with a rename, so any read made during the write sees a whole list.
 */
#include "model/recent_issues.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/backslash_escape.h"
#include "base/pending_files.h"

namespace {

// DecodeRecentIssues rejects any bytes that do not begin with this exact line, newline included.
constexpr std::string_view kHeader = "bbsview recent issues 1\n";
constexpr std::string_view kFileName = "recent";

// Tells an unset variable (none) from one set to "" (an empty string); Kept treats both as state
// being kept.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// A relative or empty HOME or XDG_STATE_HOME is passed over, so StateFolder falls to the next base
// or to none.
bool Absolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

// "/home/u" gives "/home/u/", "/home/u/" is unchanged, and "" gives "/".
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// Keeps a lone root: "/a//" gives "/a", and "///" gives "/".
std::string WithoutSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// -1 for any character that is not a hex digit, which DecodeLine treats as a bad escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One line's folder with its escapes undone; none when it is no folder.
std::optional<std::string> DecodeLine(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A raw byte that EncodeRecentIssues would have escaped rejects the line; only the
        // backslash that opens an escape may appear bare.
        if (NeedsBackslashEscape(static_cast<unsigned char>(c)) && c != '\\') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end of the line has nothing to escape.
        if (++i == line.size()) return std::nullopt;
        switch (line[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                // Needs both digits inside the line: a line ending in "\x4" is rejected.
                if (i + 2 >= line.size()) return std::nullopt;
                const int high = HexDigit(line[i + 1]), low = HexDigit(line[i + 2]);
                // \x00 is refused, so no folder can hold a NUL.
                if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    // The decoded folder must be absolute, end in '/' and fit PATH_MAX: "/srv/a" fails for lacking
    // its trailing slash.
    if (out.empty() || out.size() > PATH_MAX || out.front() != '/' || out.back() != '/')
        return std::nullopt;
    return out;
}

std::string Reason(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// Closes on every return path; WriteStateFile sets fd to -1 after its own checked close so it is
// not closed twice.
struct TFd {
    int fd = -1;
    ~TFd() {
        if (fd >= 0) ::close(fd);
    }
};

// The state file's bytes; none with the problem when it cannot be read, and
// none without one when there is no file yet.
std::optional<std::string> ReadStateFile(const std::string& path, std::string& problem) {
    // Not blocking: a FIFO put there must not hold the start-up.
    TFd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    // ENOENT means no file yet, which is none without a problem.
    if (file.fd < 0) {
        if (errno != ENOENT) problem = Reason(path, errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        problem = Reason(path, errno);
        return std::nullopt;
    }
    // A directory or device at the path is reported rather than read.
    if (!S_ISREG(st.st_mode)) {
        problem = path + ": not a regular file";
        return std::nullopt;
    }
    const std::string tooLarge =
        path + ": larger than " + std::to_string(kRecentIssuesFileLimit / 1024) + " KiB";
    if (static_cast<std::size_t>(st.st_size) > kRecentIssuesFileLimit) {
        problem = tooLarge;
        return std::nullopt;
    }
    // The file may grow while it is read: never more than the limit.
    std::string bytes(kRecentIssuesFileLimit + 1, '\0');
    std::size_t got = 0;
    // The buffer is one byte past the limit, so a file that grew beyond it fills the buffer and is
    // caught below; EINTR retries, and 0 ends the read.
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = Reason(path, errno);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > kRecentIssuesFileLimit) {
        problem = tooLarge;
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

// Makes each missing folder of `rest` below `base` (which must exist), 0700.
int MakeFolders(const std::string& base, std::string_view rest) {
    // With base "/home/u" and rest "/.local/state/bbsview", this makes /home/u/.local, then
    // .../state, then .../bbsview; empty parts from doubled slashes are skipped, and EEXIST counts
    // as made.
    std::string path = WithoutSlash(base);
    for (std::size_t at = 0; at < rest.size();) {
        std::size_t slash = rest.find('/', at);
        if (slash == std::string_view::npos) slash = rest.size();
        if (slash > at) {
            // Keeps "/" from becoming "//" when the base is the root.
            if (path != "/") path += '/';
            path += rest.substr(at, slash - at);
            if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        }
        at = slash + 1;
    }
    return 0;
}

// Loops over short writes and retries EINTR; a write of zero bytes counts as failure.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the file through a temporary file beside it and a rename, so that a
// reader sees the old list or the new one, never half of one.
std::string WriteStateFile(const TStateEnvironment& env, const std::string& bytes) {
    const std::string folder = StateFolder(env);
    const bool fromXdg = Absolute(env.XdgStateHome);
    // Only the part below HOME is made, since HOME must exist: HOME "/home/u/" strips to length 7,
    // leaving "/.local/state/bbsview".
    const int made =
        fromXdg ? MakeFolders("/", folder)
                : MakeFolders(*env.Home,
                              std::string_view(folder).substr(WithoutSlash(*env.Home).size()));
    if (made != 0) return Reason(folder, made);
    // The temporary lies in the same folder as the target, so the rename stays within one folder.
    std::string temp = folder + "/." + std::string(kFileName) + ".XXXXXX";
    TFd file{pending_files::MakeRegistered(temp.data(), O_CLOEXEC)};  // 0600
    if (file.fd < 0) return Reason(folder, errno);
    const std::string path = RecentIssuesFile(env);
    int error = 0;
    // A write that stops without setting errno is reported as EIO.
    if (!WriteAll(file.fd, bytes) || ::fsync(file.fd) != 0) error = errno != 0 ? errno : EIO;
    // A failing close is reported only when nothing failed before it.
    if (::close(file.fd) != 0 && error == 0) error = errno;
    file.fd = -1;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    // On any failure the temporary is unlinked and the old file is left as it was.
    if (error != 0) ::unlink(temp.c_str());
    pending_files::Remove(temp.c_str());
    return error != 0 ? Reason(path, error) : std::string();
}

bool Kept(const TStateEnvironment& env) {
    // State is off only when BBSVIEW_NO_STATE is set, non-empty and not "0".
    return !(env.NoState && !env.NoState->empty() && *env.NoState != "0");
}

}  // namespace

TStateEnvironment TStateEnvironment::FromProcess() {
    return {Variable("HOME"), Variable("XDG_STATE_HOME"), Variable("BBSVIEW_NO_STATE")};
}

std::string StateFolder(const TStateEnvironment& env) {
    if (!Kept(env)) return {};
    // An absolute XDG_STATE_HOME wins over HOME.
    if (Absolute(env.XdgStateHome)) return WithSlash(*env.XdgStateHome) + "bbsview";
    if (Absolute(env.Home)) return WithSlash(*env.Home) + ".local/state/bbsview";
    return {};
}

std::string RecentIssuesFile(const TStateEnvironment& env) {
    const std::string folder = StateFolder(env);
    return folder.empty() ? folder : folder + "/" + std::string(kFileName);
}

std::string EncodeRecentIssues(const std::vector<std::string>& folders) {
    std::string out(kHeader);
    // Folders past kRecentIssuesKept are dropped; BackslashEscape returns how many of the four
    // bytes it wrote.
    for (std::size_t i = 0; i < folders.size() && i < kRecentIssuesKept; ++i) {
        for (const char c : folders[i]) {
            const auto byte = static_cast<unsigned char>(c);
            if (!NeedsBackslashEscape(byte)) {
                out += c;
                continue;
            }
            char escape[4];
            out.append(escape, BackslashEscape(byte, escape));
        }
        out += '\n';
    }
    return out;
}

std::optional<std::vector<std::string>> DecodeRecentIssues(std::string_view bytes) {
    if (!bytes.starts_with(kHeader)) return std::nullopt;
    bytes.remove_prefix(kHeader.size());
    std::vector<std::string> folders;
    // Every line, the last included, must end in '\n'; a missing one rejects the whole list.
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        std::optional<std::string> folder = DecodeLine(bytes.substr(0, end));
        if (!folder) return std::nullopt;
        // A list written by hand may repeat a folder or run long: the first
        // of each, and the newest kRecentIssuesKept, count.
        if (folders.size() < kRecentIssuesKept &&
            std::find(folders.begin(), folders.end(), *folder) == folders.end())
            folders.push_back(std::move(*folder));
        bytes.remove_prefix(end + 1);
    }
    return folders;
}

TRecentIssues ReadRecentIssues(const TStateEnvironment& env) {
    TRecentIssues recent;
    const std::string path = RecentIssuesFile(env);
    // No state kept: no folders and no problem.
    if (path.empty()) return recent;
    const std::optional<std::string> bytes = ReadStateFile(path, recent.Problem);
    if (!bytes) return recent;
    std::optional<std::vector<std::string>> folders = DecodeRecentIssues(*bytes);
    // A file that reads but does not decode gives no folders and a problem, so Folders stays
    // empty.
    if (!folders)
        recent.Problem = path + ": not a list of remembered issues";
    else
        recent.Folders = std::move(*folders);
    return recent;
}

std::vector<std::string> RecentIssueFolders(const TStateEnvironment& env) {
    return ReadRecentIssues(env).Folders;
}

std::string RememberIssueFolder(const TStateEnvironment& env, const std::string& folder) {
    if (RecentIssuesFile(env).empty()) return {};
    // realpath allocates the result with malloc, which the unique_ptr frees; an empty folder
    // stands for the current directory.
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(folder.empty() ? "." : folder.c_str(), nullptr), &std::free);
    if (!real) return Reason(folder, errno);
    TRecentIssues recent = ReadRecentIssues(env);
    // The trailing '/' gives it the same form as the stored folders, so the erase below finds an
    // earlier copy.
    const std::string resolved = WithSlash(real.get());
    std::vector<std::string>& folders = recent.Folders;
    // With [/b/, /a/] and /a/ remembered, the list becomes [/a/, /b/].
    std::erase(folders, resolved);
    folders.insert(folders.begin(), resolved);
    if (folders.size() > kRecentIssuesKept) folders.resize(kRecentIssuesKept);
    // A state folder that is a file fails both ways: told once, as the write.
    std::string failure = WriteStateFile(env, EncodeRecentIssues(folders));
    // A write failure is reported first; otherwise the read problem is returned, since that
    // damaged file has now been replaced.
    return failure.empty() ? recent.Problem : failure;
}
