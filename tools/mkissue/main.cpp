// bbsview-mkissue: writes an issue of the list (areas.dbf, bbs.dbf, control.dbf,
// bbs.txt, special.inx, special.txt) from readable sources, or a generated
// one of any size.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/version.h"
#include "mkissue/issue_source.h"
#include "mkissue/synthetic.h"

#ifndef BBSVIEW_VERSION
#error "BBSVIEW_VERSION must give the project's version"
#endif

namespace {

// The name it is installed under, which every message begins with.
constexpr const char* kName = "bbsview-mkissue";

constexpr const char* kUsage =
    "Usage: bbsview-mkissue SOURCE_DIR OUT_DIR\n"
    "       bbsview-mkissue --synthetic N OUT_DIR\n"
    "Writes an issue of the board list (areas.dbf, bbs.dbf, control.dbf, bbs.txt,\n"
    "special.inx, special.txt) into OUT_DIR: from the readable sources in\n"
    "SOURCE_DIR (areas.tsv, boards.tsv, control.tsv, blurbs.txt and the special\n"
    "lists, in UTF-8), or, with --synthetic, a generated issue of N boards.\n"
    "\n"
    "  --help     print this text\n"
    "  --version  print the version\n"
    "\n"
    "Exit status: 0 done; 1 a file could not be read or written; 2 a wrong\n"
    "command line.\n";

int Usage() {
    std::fprintf(stderr, "%s: SOURCE_DIR and OUT_DIR, or --synthetic N OUT_DIR\n", kName);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kName);
    return 2;
}

int Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

bool MakeDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::is_directory(dir, ec);
}

int Run(int argc, char** argv) {
    std::string error;
    if (argc == 2 && std::string_view(argv[1]) == "--help") return Print(kUsage);
    if (argc == 2 && std::string_view(argv[1]) == "--version")
        return Print(std::string(kName) + " (bbsview) " + BBSVIEW_VERSION + "\n" +
                     std::string(kCopyrightNotice));
    if (argc == 4 && std::string_view(argv[1]) == "--synthetic") {
        std::string_view text = argv[2];
        uint32_t boards = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), boards);
        if (ec != std::errc() || end != text.data() + text.size()) return Usage();
        const std::string out = argv[3];
        if (!MakeDir(out)) {
            std::fprintf(stderr, "%s: cannot create %s\n", kName, out.c_str());
            return 1;
        }
        if (!WriteSyntheticIssue(out, boards, error)) {
            std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc != 3 || std::string_view(argv[1]).starts_with("-")) return Usage();
    Issue issue;
    if (!ReadIssueSource(argv[1], issue, error)) {
        std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
        return 1;
    }
    if (!MakeDir(argv[2])) {
        std::fprintf(stderr, "%s: cannot create %s\n", kName, argv[2]);
        return 1;
    }
    if (!WriteIssue(argv[2], issue, error)) {
        std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kName, e.what());
        return 1;
    }
}
