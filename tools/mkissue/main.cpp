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
#include "mkissue/other_month.h"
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
    "       bbsview-mkissue --month-after|--month-before ISSUE_DIR OUT_DIR\n"
    "                       [--new P] [--gone P] [--moved P] [--changed P] [--seed N]\n"
    "Writes an issue of the board list (areas.dbf, bbs.dbf, control.dbf, bbs.txt,\n"
    "special.inx, special.txt) into OUT_DIR: from the readable sources in\n"
    "SOURCE_DIR (areas.tsv, boards.tsv, control.tsv, blurbs.txt and the special\n"
    "lists, in UTF-8), or, with --synthetic, a generated issue of N boards.\n"
    "With --month-after (--month-before), writes the month after (before) the\n"
    "issue in ISSUE_DIR: P percent of the boards new, gone, moved (a new\n"
    "number) and changed (hours, sysop or blurb) from the earlier month to the\n"
    "later, 10 of each unless told; the same seed gives the same files.\n"
    "\n"
    "  --help     print this text\n"
    "  --version  print the version\n"
    "\n"
    "Exit status: 0 done; 1 a file could not be read or written; 2 a wrong\n"
    "command line.\n";

// Prints the short complaint for a wrong command line; its return value 2 is the exit status the
// help text gives for that case.
int Usage() {
    std::fprintf(stderr,
                 "%s: SOURCE_DIR and OUT_DIR, --synthetic N OUT_DIR, or --month-after or "
                 "--month-before ISSUE_DIR OUT_DIR\n",
                 kName);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kName);
    return 2;
}

// Used for --help and --version; a failed flush, such as a closed or full stdout, becomes exit
// status 1.
int Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Errors from create_directories are ignored; success is judged by whether the directory exists
// afterwards, so an existing OUT_DIR passes.
bool MakeDir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::is_directory(dir, ec);
}

// A whole number from the command line, at most `most`.
bool Number(std::string_view text, uint64_t most, uint64_t& value) {
    // from_chars takes no sign or spaces and must consume all of text: "12" passes, while "12%",
    // "-1" and anything above most fail.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value <= most;
}

int OtherMonth(int argc, char** argv) {
    MonthChanges changes;
    // Options follow the mode, ISSUE_DIR and OUT_DIR and come in pairs; a repeated option keeps
    // its last value.
    for (int i = 4; i < argc; i += 2) {
        const std::string_view option = argv[i];
        uint64_t value = 0;
        const bool seed = option == "--seed";
        // An option without a value, a value that is not a whole number, or a percentage over 100
        // is a command-line error; --seed takes any 64-bit value.
        if (i + 1 >= argc || !Number(argv[i + 1], seed ? UINT64_MAX : 100, value)) return Usage();
        if (seed)
            changes.seed = value;
        else if (option == "--new")
            changes.added = static_cast<uint32_t>(value);
        else if (option == "--gone")
            changes.gone = static_cast<uint32_t>(value);
        else if (option == "--moved")
            changes.moved = static_cast<uint32_t>(value);
        else if (option == "--changed")
            changes.changed = static_cast<uint32_t>(value);
        else
            return Usage();
    }
    const std::string out = argv[3];
    if (!MakeDir(out)) {
        std::fprintf(stderr, "%s: cannot create %s\n", kName, out.c_str());
        return 1;
    }
    std::string error;
    // Run calls this only for the two month modes, so anything but --month-after means
    // --month-before, step -1.
    const int step = std::string_view(argv[1]) == "--month-after" ? 1 : -1;
    if (!WriteOtherMonth(argv[2], out, changes, step, error)) {
        std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
        return 1;
    }
    return 0;
}

int Run(int argc, char** argv) {
    std::string error;
    if (argc == 2 && std::string_view(argv[1]) == "--help") return Print(kUsage);
    if (argc == 2 && std::string_view(argv[1]) == "--version")
        return Print(std::string(kName) + " (bbsview) " + BBSVIEW_VERSION + "\n" +
                     std::string(kCopyrightNotice));
    // --synthetic needs exactly N and OUT_DIR; from_chars into uint32_t refuses values too big for
    // it as well as trailing text.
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
    // The month modes need at least mode, ISSUE_DIR and OUT_DIR; fewer arguments fall through to
    // the checks below.
    const std::string_view mode = argc >= 4 ? argv[1] : "";
    if (mode == "--month-after" || mode == "--month-before") return OtherMonth(argc, argv);
    // Any other form needs exactly two arguments, the first not an option, so a misspelt option is
    // reported as usage rather than as a folder that cannot be read.
    if (argc != 3 || std::string_view(argv[1]).starts_with("-")) return Usage();
    Issue issue;
    // The sources are read and checked before OUT_DIR is created, so a faulty source leaves no new
    // folder behind.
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

// Exceptions escaping Run, such as allocation failures, end the program with status 1 and their
// message.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kName, e.what());
        return 1;
    }
}
