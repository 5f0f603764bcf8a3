#include "app/startup.h"

#include <unistd.h>

#include <climits>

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

uint16_t CheckDataFiles(const std::string& dataDir) {
    static constexpr std::string_view kTables[] = {"areas.dbf", "bbs.dbf", "control.dbf"};
    for (uint16_t i = 0; i < 3; ++i) {
        if (!FileExists(dataDir + std::string(kTables[i]))) return static_cast<uint16_t>(i + 1);
    }
    return 0;
}
