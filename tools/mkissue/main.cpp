// mkissue: writes an issue of the list (areas.dbf, bbs.dbf, control.dbf,
// bbs.txt, special.inx, special.txt) from readable sources, or a generated
// one of any size.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "mkissue/issue_source.h"
#include "mkissue/synthetic.h"

namespace {

int Usage() {
    std::fputs(
        "usage: mkissue SOURCE_DIR OUT_DIR\n"
        "       mkissue --synthetic N OUT_DIR\n",
        stderr);
    return 2;
}

bool MakeDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::is_directory(dir, ec);
}

int Run(int argc, char** argv) {
    std::string error;
    if (argc == 4 && std::string_view(argv[1]) == "--synthetic") {
        std::string_view text = argv[2];
        uint32_t boards = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), boards);
        if (ec != std::errc() || end != text.data() + text.size()) return Usage();
        const std::string out = argv[3];
        if (!MakeDir(out)) {
            std::fprintf(stderr, "mkissue: cannot create %s\n", out.c_str());
            return 1;
        }
        if (!WriteSyntheticIssue(out, boards, error)) {
            std::fprintf(stderr, "mkissue: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 3 || std::string_view(argv[1]).starts_with("-")) return Usage();
    Issue issue;
    if (!ReadIssueSource(argv[1], issue, error)) {
        std::fprintf(stderr, "mkissue: %s\n", error.c_str());
        return 1;
    }
    if (!MakeDir(argv[2])) {
        std::fprintf(stderr, "mkissue: cannot create %s\n", argv[2]);
        return 1;
    }
    if (!WriteIssue(argv[2], issue, error)) {
        std::fprintf(stderr, "mkissue: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkissue: %s\n", e.what());
        return 1;
    }
}
