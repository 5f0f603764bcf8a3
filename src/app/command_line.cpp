/*
 * Parses the program's arguments into a TCommandLine and builds the help, version and error texts.
 * ParseCommandLine hands a copy of the arguments to getopt_long in in-order mode and collects at
 * most one folder. SpelledOut refuses abbreviated long options and clustered short ones, and
 * ApplyOption checks each option's value; --list continues into ParseList and, for criteria kinds,
 * into ParseCriteria. After the scan, --help or --version alone decides the mode. Otherwise the
 * rules on which options may be combined are checked, and the mode is set from export, module and
 * changes. FieldValue converts values bound for fixed-width fields from UTF-8 to code page 437 and
 * checks their length.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/version.h"
#include "base/ascii.h"
#include "base/cp437.h"
#include "base/printable.h"
#include "export/module/module_file.h"
#include "model/bbs_record.h"
#include "model/commands.h"
#include "model/dialling.h"
#include "search/criteria.h"
#include "search/keyword.h"

namespace {

// A name as --export takes it. The match ignores letter case, so "CSV" works as well as "csv".
struct TFormat {
    std::string_view name;
    TExportFormat format;
};
constexpr TFormat kFormats[] = {
    {"ascii", TExportFormat::Ascii},
    {"ansi", TExportFormat::Ansi},
    {"csv", TExportFormat::Csv},
    {"bluewave", TExportFormat::Bluewave},
    // The formats made for scripts: UTF-8, LF, every field by its name.
    {"tsv", TExportFormat::Tsv},
    {"json", TExportFormat::Json},
    {"jsonl", TExportFormat::JsonLines},
};

// The widths of the fields the values go into.
constexpr std::size_t kAreaCodeWidth = decltype(TBbsRecord::AREA_C)::capacity();
constexpr std::size_t kKeywordWidth = kKeywordLength;

// A value for a field of the given width, or the reason it cannot be one.
std::optional<std::string> FieldValue(std::string_view text, std::size_t width,
                                      std::string_view what, std::string& error) {
    // Typed text comes as UTF-8, as the terminal gives it; a character the
    // code page lacks, or bytes that are not UTF-8, refuse the value.
    std::optional<std::string> value = cp437::FromUtf8(text, cp437::Missing::Refuse());
    // A value that fails conversion is refused before its length is checked, so only one reason is
    // given.
    if (!value) {
        error = std::string(what) + " '" + std::string(text) +
                "' has a character the code page 437 lacks";
    } else if (value->size() > width) {
        error = std::string(what) + " '" + std::string(text) + "' is longer than " +
                std::to_string(width) + " characters";
        // Cleared so that the caller sees only the error text.
        value.reset();
    }
    return value;
}

// The criteria searches of the Search menu as --list kinds.
struct TCriteriaKind {
    std::string_view kind;
    TSearchKind search;
};
// Kinds are matched exactly and case-sensitively: "Modem:..." is an unknown list.
constexpr TCriteriaKind kCriteriaKinds[] = {
    {"modem", TSearchKind::Modem}, {"software", TSearchKind::Software},
    {"network", TSearchKind::Network}, {"mail", TSearchKind::Mail},
    {"feature", TSearchKind::Feature},
};

// Returns null for every kind not in the table.
const TCriteriaKind* CriteriaKindOf(std::string_view kind) {
    for (const TCriteriaKind& k : kCriteriaKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// The valid entries of a table for a message: each code and its name, in
// UTF-8 as the terminal shows them.
std::string EntriesText(TCodeTable table) {
    std::string text;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) text += ", ";
        text += cp437::ToUtf8(table[i].code) + " " + cp437::ToUtf8(table[i].name);
    }
    return text;
}

// KIND:CODES: codes or names separated by commas, any of which a board may
// hold, as the check boxes of the criteria dialog combine.
bool ParseCriteria(const TCriteriaKind& kind, std::string_view arg, TCommandLine& line,
                   std::string& error) {
    // Only the five kinds in kCriteriaKinds reach this point, and CriteriaFor's result is used
    // without a null check.
    const TCriteria* criteria = CriteriaFor(kind.search);
    // The table's valid entries are appended to every error this function gives.
    const std::string valid = " (" + EntriesText(criteria->table) + ")";
    std::vector<std::string> items;
    // Splits on commas. An empty piece anywhere is refused, so "modem:", "modem:a,,b" and
    // "modem:a," all fail.
    for (std::size_t at = 0;;) {
        const std::size_t comma = arg.find(',', at);
        const std::string_view typed =
            arg.substr(at, comma == std::string_view::npos ? arg.npos : comma - at);
        if (typed.empty()) {
            error = "--list " + std::string(kind.kind) +
                    ": needs codes or names separated by commas" + valid;
            return false;
        }
        std::optional<std::string> item = cp437::FromUtf8(typed, cp437::Missing::Refuse());
        if (!item) {
            // A character outside the code page names no entry.
            error = "unknown " + std::string(kind.kind) + " '" + std::string(typed) + "'" + valid;
            return false;
        }
        items.push_back(std::move(*item));
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    std::string wrong;
    // ChoiceOf turns all the items into a single choice. It fills wrong with an item it could not
    // match, and that item is quoted back in UTF-8.
    const std::optional<uint16_t> choice = ChoiceOf(criteria->table, items, &wrong);
    if (!choice) {
        error = "unknown " + std::string(kind.kind) + " '" + cp437::ToUtf8(wrong) + "'" + valid;
        return false;
    }
    line.List = TListKind::Criteria;
    line.ListSearch = kind.search;
    line.ListChoice = *choice;
    return true;
}

bool ParseList(std::string_view spec, TCommandLine& line, std::string& error) {
    // Cleared first, so a later --list with no argument does not keep an earlier one's argument.
    // Repeated --list options replace each other.
    line.ListArg.clear();
    if (spec == "all") {
        line.List = TListKind::All;
        return true;
    }
    if (spec == "alpha") {
        line.List = TListKind::Alpha;
        return true;
    }
    const std::size_t colon = spec.find(':');
    // Without a colon, the kind is the whole spec and the argument is empty. So a bare "area" or
    // "modem" falls through to the unknown-list message.
    const std::string_view kind = spec.substr(0, colon);
    const std::string_view arg =
        colon == std::string_view::npos ? std::string_view() : spec.substr(colon + 1);
    if (colon != std::string_view::npos && kind == "area") {
        if (arg.empty()) {
            error = "--list area: needs an area code";
            return false;
        }
        std::optional<std::string> code = FieldValue(arg, kAreaCodeWidth, "the area code", error);
        if (!code) return false;
        line.List = TListKind::Area;
        line.ListArg = *code;
        return true;
    }
    if (colon != std::string_view::npos && kind == "keyword") {
        // An empty keyword is allowed, as the dialog allows it.
        std::optional<std::string> word = FieldValue(arg, kKeywordWidth, "the keyword", error);
        if (!word) return false;
        line.List = TListKind::Keyword;
        line.ListArg = *word;
        return true;
    }
    if (colon != std::string_view::npos && kind == "changes") {
        // A folder: its bytes stay as typed.
        if (arg.empty()) {
            error = "--list changes: needs the earlier issue's folder";
            return false;
        }
        line.List = TListKind::Changes;
        line.ListArg = std::string(arg);
        return true;
    }
    // The criteria kinds are accepted only with a colon. The codes after it are then checked by
    // ParseCriteria.
    if (colon != std::string_view::npos)
        if (const TCriteriaKind* criteria = CriteriaKindOf(kind))
            return ParseCriteria(*criteria, arg, line, error);
    error = "unknown list '" + std::string(spec) +
            "' (all, alpha, area:CODE, keyword:WORD, changes:DIR, modem:, software:, network:, "
            "mail: or feature: with CODES)";
    return false;
}

// Applies one option and its value; false with the reason when either is wrong.
bool ApplyOption(std::string_view name, std::string_view value, TCommandLine& line,
                 std::string& error) {
    // The names here are kOptions' long names, which OptionName gives back for each code.
    if (name == "export") {
        for (const TFormat& f : kFormats) {
            if (ascii::SameLetters(value, f.name)) {
                line.Format = f.format;
                return true;
            }
        }
        error = "unknown format '" + std::string(value) +
                "' (ascii, ansi, csv, bluewave, tsv, json or jsonl)";
        return false;
    }
    if (name == "module") {
        if (value.empty()) {
            error = "--module needs a file name";
            return false;
        }
        // The module name is kept as typed. Finding the module file is left to later code.
        line.ModuleFile = std::string(value);
        return true;
    }
    if (name == "list") return ParseList(value, line, error);
    if (name == "changes") {
        if (value.empty()) {
            error = "--changes needs the earlier issue's folder";
            return false;
        }
        line.ChangesFrom = std::string(value);
        return true;
    }
    if (name == "output") {
        if (value.empty()) {
            error = "-o needs a file name (- for standard output)";
            return false;
        }
        line.Output = std::string(value);
        return true;
    }
    if (name == "dial-code") {
        std::optional<std::string> code =
            FieldValue(value, kDialCodeWidth, "the dialling code", error);
        if (!code) return false;
        line.DialCode = *code;
        return true;
    }
    // The speed must match one of kBaudRates' strings exactly, and its index is stored: "9600"
    // matches, "9600bps" is refused.
    if (name == "baud") {
        for (std::size_t i = 0; i < kBaudRates.size(); ++i) {
            if (value == kBaudRates[i]) {
                line.BaudIndex = static_cast<int16_t>(i);
                return true;
            }
        }
        error = "unknown speed '" + std::string(value) +
                "' (300, 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200)";
        return false;
    }
    // The one option left: --protocol.
    static constexpr std::string_view kLetters = "XYZ";
    // Only a single letter matches, in either case, and stores its place in "XYZ": "z" gives 2,
    // "zm" is refused.
    for (std::size_t i = 0; i < kLetters.size(); ++i) {
        if (value.size() == 1 && ascii::SameLetters(value, kLetters.substr(i, 1))) {
            line.Protocol = static_cast<int16_t>(i);
            return true;
        }
    }
    error = "unknown protocol '" + std::string(value) + "' (X, Y or Z)";
    return false;
}

// A failed parse: no command line, just the reason.
TParsedCommandLine Wrong(std::string error) {
    return {std::nullopt, std::move(error)};
}

// The options getopt_long knows, each returning its short letter or the
// index of its name here plus kLongOnly. Help and version take an optional
// value only so that "--help=x" can be refused with a reason of our own.
constexpr int kLongOnly = 256;
// For every kLongOnly code, the code minus kLongOnly must equal the entry's row in this array,
// because OptionName indexes by that difference. That is why +3 and +7 are skipped: those rows
// return 'o' and 'h'.
const option kOptions[] = {
    {"export", required_argument, nullptr, kLongOnly + 0},
    {"module", required_argument, nullptr, kLongOnly + 1},
    {"list", required_argument, nullptr, kLongOnly + 2},
    {"output", required_argument, nullptr, 'o'},
    {"dial-code", required_argument, nullptr, kLongOnly + 4},
    {"baud", required_argument, nullptr, kLongOnly + 5},
    {"protocol", required_argument, nullptr, kLongOnly + 6},
    {"help", optional_argument, nullptr, 'h'},
    {"version", optional_argument, nullptr, kLongOnly + 8},
    {"changes", required_argument, nullptr, kLongOnly + 9},
    {nullptr, 0, nullptr, 0},
};

// The option's name for a code getopt_long returned.
std::string_view OptionName(int code) {
    // 'o' and 'h' are mapped by hand. Every other code comes straight from its row in kOptions.
    if (code == 'o') return "output";
    if (code == 'h') return "help";
    return kOptions[code - kLongOnly].name;
}

// Whether the argument spells the option exactly as the program names it:
// getopt_long would take an abbreviation ("--exp") or a cluster of short
// options ("-ho"), which the command line refuses.
bool SpelledOut(std::string_view arg, int code, bool longForm) {
    // Short form: "-h" must stand alone, and "-o" may carry its value attached, as in "-ofile".
    // "-ho" reaches here as code 'h' with the argument "-ho" and is refused.
    if (!longForm) {
        if (code == 'h') return arg == "-h";
        return arg.starts_with("-o");
    }
    // The name runs from after "--" to the '=' or the end. "--exp=csv" gives "exp", which does not
    // equal "export", so it is refused.
    const std::string_view name = arg.substr(2, arg.find('=') - 2);
    return name == OptionName(code);
}

}  // namespace

TParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
    // getopt_long wants a C argument vector, which it may not change: "-"
    // first in the option string hands every folder back in its place, so
    // the arguments are seen in their order and none is moved.
    std::vector<std::string> storage{"bbsview"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into storage's strings, so storage must not grow or reallocate after this
    // loop.
    for (std::string& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    TCommandLine line;
    // Each flag records whether that option was given at least once, for the combination checks
    // after the scan.
    bool exportGiven = false, moduleGiven = false, listGiven = false, changesGiven = false;
    std::optional<TRunMode> info;  // --help or --version, the first given
    std::string error;
    // Takes the first folder. A second one, before or after "--", is an error that quotes both.
    auto folder = [&](std::string_view arg) -> bool {
        if (line.Dir) {
            error = "more than one folder named: '" + *line.Dir + "' and '" + std::string(arg) + "'";
            return false;
        }
        line.Dir = std::string(arg);
        return true;
    };

    optind = 0;  // a fresh scan: glibc forgets any earlier one
    opterr = 0;  // the reasons are ours
    for (;;) {
        // The argument this option starts at; a refused option is named by
        // it as typed.
        const int at = optind == 0 ? 1 : optind;
        // The leading "-" makes each non-option come back as code 1 with the argument in optarg.
        // The ":" makes a missing value come back as ':' instead of '?'.
        const int code = getopt_long(argc, argv.data(), "-:ho:", kOptions, nullptr);
        if (code == -1) break;
        // At the end of the vector, the argument is empty.
        const std::string_view arg = at < argc ? storage[at] : std::string_view();
        if (code == 1) {
            if (!folder(optarg)) return Wrong(error);
            continue;
        }
        // getopt_long returns '?' for an option it does not know. It also returns '?' for an
        // abbreviation matching more than one option.
        if (code == '?') return Wrong("unknown option '" + std::string(arg) + "'");
        if (code == ':') return Wrong("option '" + std::string(arg) + "' needs a value");
        if (!SpelledOut(arg, code, arg.starts_with("--")))
            return Wrong("unknown option '" + std::string(arg) + "'");
        const std::string_view name = OptionName(code);
        if (name == "help" || name == "version") {
            // Help and version take an optional value, so optarg is set only for the "--help=x"
            // form, and that form is refused.
            if (optarg != nullptr) return Wrong("--" + std::string(name) + " takes no value");
            // The first of the two wins: "--version --help" prints the version.
            if (!info) info = name == "help" ? TRunMode::Help : TRunMode::Version;
            continue;
        }
        // Repeating an option applies it again, so the last value given is kept.
        if (!ApplyOption(name, optarg, line, error)) return Wrong(error);
        exportGiven = exportGiven || name == "export";
        moduleGiven = moduleGiven || name == "module";
        listGiven = listGiven || name == "list";
        changesGiven = changesGiven || name == "changes";
    }
    // What follows "--" names folders only.
    for (int i = optind; i < argc; ++i) {
        if (!folder(storage[i])) return Wrong(error);
    }
    // With --help or --version, the combination rules below are skipped. Values already refused
    // during the scan still stopped the parse.
    if (info) {
        line.Mode = *info;
        return {line, {}};
    }
    if (exportGiven && moduleGiven) return Wrong("--export and --module cannot go together");
    if (changesGiven && (exportGiven || moduleGiven))
        return Wrong("--changes prints its report alone: for an export of the changes, use "
                     "--export FORMAT --list changes:DIR");
    // These fields are set only by their options, so any one that is set means the option was
    // given.
    const bool dialling = line.DialCode || line.BaudIndex || line.Protocol;
    if (dialling && !moduleGiven)
        return Wrong("--dial-code, --baud and --protocol go with --module");
    if ((listGiven || line.Output) && !exportGiven && !moduleGiven)
        return Wrong("--list and -o go with --export or --module");
    // True only when -o was given and is exactly "-".
    if (moduleGiven && line.Output == std::string_view("-"))
        return Wrong("a module writes a file of its own: -o - goes with --export only");
    if (moduleGiven && line.Output) {
        // The path goes into the module's header, in the module's code page.
        std::optional<std::string> path =
            FieldValue(*line.Output, kModulePathCapacity, "the output path", error);
        if (!path) return Wrong(error);
        line.ModuleOutput = *path;
    }
    // The earlier checks leave at most one of these three flags true, so none of them overrides
    // another.
    if (exportGiven) line.Mode = TRunMode::Export;
    if (moduleGiven) line.Mode = TRunMode::Module;
    if (changesGiven) line.Mode = TRunMode::Changes;
    return {line, {}};
}

// Builds the full help text. The program's own directory is added only when known, and the module
// directory is named, or "(none found)" is said.
std::string UsageText(std::string_view dataDir, std::string_view moduleDir) {
    std::string text =
        "Usage: bbsview [DIR]\n"
        "       bbsview --export FORMAT [--list LIST] [-o FILE] [DIR]\n"
        "       bbsview --module FILE [--dial-code CODE] [--baud N] [--protocol X|Y|Z]\n"
        "               [--list LIST] [-o PATH] [DIR]\n"
        "       bbsview --changes EARLIER [DIR]\n"
        "       bbsview --help | --version\n"
        "\n"
        "Browses an issue of the verified list of bulletin-board systems on the\n"
        "screen; with --export or --module, writes one of its lists without it;\n"
        "with --changes, tells what changed since an earlier issue.\n"
        "\n"
        "Options:\n"
        "  --export FORMAT    write an export: ascii (VANO-ASC.TXT), ansi\n"
        "                     (VANO-ANS.ANS), csv (VANO-ASC.CSV), bluewave\n"
        "                     (VANO-NAM.BW); for scripts, in UTF-8 to standard output\n"
        "                     unless -o names a file: tsv, json or jsonl (one board\n"
        "                     per line)\n"
        "                     csv is the DOS program's layout: eight fixed-width fields\n"
        "                     (blank-padded or cut), no header line, no quoting, code\n"
        "                     page 437, CR LF line ends; a comma in a name makes\n"
        "                     another field. Spreadsheets and scripts read tsv or json.\n"
        "  --module FILE      write a dialling directory through an export module: a\n"
        "                     module's file name (any letter case), or a path to one\n"
        "  --list LIST        the boards, as a window would list them: all (the whole\n"
        "                     table in its order, the default), alpha (Alt-L),\n"
        "                     area:CODE (that area's window), keyword:WORD (the\n"
        "                     \"Search Result\" of a keyword search of the whole table),\n"
        "                     modem:, software:, network:, mail: or feature:CODES (that\n"
        "                     criteria search's result: codes or names separated by\n"
        "                     commas, any of which a board holds), changes:EARLIER\n"
        "                     (the boards new, moved, changed and gone since the issue\n"
        "                     in the folder EARLIER; tsv, json and jsonl give each\n"
        "                     board's \"change\" and the earlier values as \"was\")\n"
        "  -o FILE, --output FILE\n"
        "                     write FILE instead of the format's own name in the current\n"
        "                     directory (or the module's own path); - writes the export\n"
        "                     to standard output\n"
        "  --dial-code CODE   your own dialling code (default 011)\n"
        "  --baud N           300, 1200, 2400, 4800, 9600 (default), 19200, 38400, 57600\n"
        "                     or 115200\n"
        "  --protocol X|Y|Z   Xmodem, Ymodem or Zmodem (default Z)\n"
        "  --changes EARLIER  print what changed from the issue in the folder EARLIER\n"
        "                     to this one (DIR, or the issue the program would open):\n"
        "                     a line per board, + new, > moved (its number changed),\n"
        "                     ~ changed, - gone, each changed column as old -> new,\n"
        "                     then the counts; exits as diff does: 0 no changes,\n"
        "                     1 changes, 2 trouble\n"
        "  -h, --help         print this text\n"
        "  --version          print the version\n"
        "  --                 end of the options: what follows is the folder\n"
        "\n"
        "Keys of the browser:\n"
        "  Alt-A              choose a dialling area and open its boards\n"
        "  Alt-L              every board in alphabetical order\n"
        "  Alt-P              the special lists\n"
        "  Enter, Space       the board's information page, its blurb\n"
        "  a letter, Del      the first board of that letter; take a board out\n"
        "  F10, Alt-F/E/S/W   the menus: export, search, windows\n"
        "  F6, Alt-F3, Esc    next window, close the window, close a dialog\n"
        "  F1                 the keys of the front window\n"
        "  Alt-C              the welcome box again\n"
        "  Ctrl-Z             suspend to the shell; fg brings the screen back\n"
        "  Alt-X, Ctrl-C      quit\n"
        "\n"
        "Files:\n"
        "  The issue (areas.dbf, bbs.dbf, control.dbf, bbs.txt, special.inx,\n"
        "  special.txt, names in any letter case) is read from DIR. Without DIR it\n"
        "  is read from the program's own directory when that holds an issue,\n"
        "  else from the current directory when that does (a folder holds an\n"
        "  issue when any of its three tables is there); when neither does, the\n"
        "  program says so and ends with status 1.";
    // An empty dataDir leaves the line out entirely.
    if (!dataDir.empty()) text += "\n  The program's own directory: " + std::string(dataDir);
    text +=
        "\n"
        "  Export modules (*.bin) are looked for in the issue's folder first, then\n"
        "  among those installed with the program";
    // An empty moduleDir says "(none found)" in place of a path.
    text +=
        moduleDir.empty() ? std::string(" (none found).") : " (" + std::string(moduleDir) + ").";
    text +=
        "\n"
        "  Exports are written into the current directory.\n"
        "\n"
        "Exit status: 0 done; 1 a file could not be read or written, or nothing\n"
        "to export; 2 a wrong command line or folder. With --changes: 0 no\n"
        "changes, 1 changes, 2 trouble.\n";
    return text;
}

std::string VersionText() {
    return "bbsview " + std::string(ProgramVersion()) + "\n" + std::string(kCopyrightNotice);
}

std::string CommandLineErrorLine(std::string_view error) {
    // The error quotes what was typed, which may hold control characters.
    return "bbsview: " + Printable(error) + "\n";
}

std::string UsageErrorText(std::string_view error) {
    // The same error line, followed by a pointer to --help.
    return CommandLineErrorLine(error) + "Try 'bbsview --help' for more information.\n";
}
