#include "app/startup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "table/dbf_table.h"

const std::array<std::string_view, 4> FileErrorText = {"No Error", "AREAS.DBF Missing",
                                                       "BBS.DBF Missing", "CONTROL.DBF Missing"};

std::string DeriveDataDir(std::string_view programPath) {
    size_t slash = programPath.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(programPath.substr(0, slash + 1));
}

std::string ProgramPath(std::string_view argv0) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string(argv0);
    return std::string(buf, static_cast<size_t>(n));
}

std::string DataDirFromArgument(std::string_view dir) {
    std::string out(dir);
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

std::string DataDirProblem(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
    return {};
}

std::string DataDirUnreadable(const std::string& dir) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return std::strerror(errno);
    ::closedir(d);
    return {};
}

std::string FindShippedModuleDir(std::string_view programPath, std::string_view modulesFromBin) {
    std::string dir = DeriveDataDir(programPath);
    if (dir.empty() || modulesFromBin.empty()) return {};
    dir = std::filesystem::path(dir + std::string(modulesFromBin)).lexically_normal().string();
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return DataDirFromArgument(dir);
}

uint16_t CheckDataFiles(const std::string& dataDir) {
    static constexpr std::string_view kTables[] = {"areas.dbf", "bbs.dbf", "control.dbf"};
    for (uint16_t i = 0; i < 3; ++i) {
        if (!FileExists(dataDir + std::string(kTables[i]))) return static_cast<uint16_t>(i + 1);
    }
    return 0;
}
