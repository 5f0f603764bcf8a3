// "VANO-ANS.ANS": the board list as an ANSI colour screen, a red box on white
// with the area headings of the ASCII list.
#include "export/area_headings.h"
#include "export/export.h"
#include "export/export_file.h"

namespace {

constexpr char kFileName[] = "VANO-ANS.ANS";

constexpr char kHoriz = '\xC4';

// Colour and erase sequences.
constexpr std::string_view kLineEnd = "\x1b[1;30;40m\x1b[K\x1b[1;47m";
constexpr std::string_view kLeftMargin = "\x1b[1;30;40m    \x1b[1;47m";
constexpr std::string_view kRedBar = "\x1b[1;31m\xB3";
constexpr std::string_view kWhite = "\x1b[1;37m";
constexpr std::string_view kWhiteBar = "\x1b[1;37m\xB3";
constexpr std::string_view kYellow = "\x1b[1;33m";
constexpr std::string_view kBlue = "\x1b[1;34m";
constexpr std::string_view kGrey = "\x1b[1;30m";
constexpr std::string_view kReset = "\x1b[0;37;40m";
constexpr std::string_view kHeader =
    "\x1b[1;30m  BBS Name                   Number              Sysop                ";

// The top and bottom edges of the box, after the black margin.
std::string Edge(std::string_view lead, char left, char right) {
    std::string s(lead);
    s += "    \x1b[1;31;47m";
    s += left;
    s.append(70, kHoriz);
    s += right;
    return s;
}

// A rule inside the box: white, two blanks, 66 characters, two blanks; the bar
// rules carry their junctions over the board line's white bars.
std::string Rule(char junction) {
    std::string s(kWhite);
    s += "  ";
    s.append(66, kHoriz);
    s += "  ";
    if (junction != kHoriz) {
        s[kWhite.size() + 27] = junction;
        s[kWhite.size() + 47] = junction;
    }
    return s;
}

const std::string kScreenOpening = Edge("\x1b[0;30;40m\x1b[2J\x1b[1;30m", '\xDA', '\xBF');
const std::string kScreenClosing = Edge("\x1b[1;30;40m", '\xC0', '\xD9');
const std::string kFullRule = Rule(kHoriz);
const std::string kOpeningRule = Rule('\xC2');
const std::string kClosingRule = Rule('\xC1');

struct TAnsiState {
    TExportFile file;
    TAreaHeadings areas;
    FixedStr<3> lastAreaCode;
};
TAnsiState ansi;

// Every line inside the box: margin, red bar, 70 visible characters, red bar.
void BoxStart() {
    ansi.file.Put(kLeftMargin);
    ansi.file.Put(kRedBar);
}

void BoxEnd() {
    ansi.file.Put(kRedBar);
    ansi.file.Put(kLineEnd);
    ansi.file.EndLine();
}

void RuleLine(std::string_view rule) {
    BoxStart();
    ansi.file.Put(kWhite);
    ansi.file.Put(rule);
    BoxEnd();
}

void WriteHeading(const TAreaHeading& area) {
    TExportFile& f = ansi.file;
    BoxStart();
    f.Put("  ");
    f.Put(kBlue);
    f.PutFixed(area.DESC, 15);
    f.Put(' ');
    f.Put(kGrey);
    f.PutFixed(area.FIDO, 8);
    f.Put(' ');
    f.Put(kGrey);
    f.PutFixed(area.NARR, 43);
    BoxEnd();
    RuleLine(kFullRule);
    BoxStart();
    f.Put(kHeader);
    BoxEnd();
    RuleLine(kOpeningRule);
}

void WriteBoard(const TBbsRecord& board) {
    // Margin, red bar, the 70 columns with their five colour changes, red
    // bar, line end.
    constexpr std::size_t kLength =
        21 + 8 + 2 + 7 + 25 + 8 + 1 + 7 + 18 + 8 + 1 + 7 + 21 + 8 + 20 + 2;
    char* p = ansi.file.Reserve(kLength);
    if (p == nullptr) return;
    p = Append(p, kLeftMargin);
    p = Append(p, kRedBar);
    p = Append(p, "  ");
    p = Append(p, kYellow);
    p = AppendFixed<25>(p, board.NAME);
    p = Append(p, kWhiteBar);
    p = Append(p, " ");
    p = Append(p, kYellow);
    p = AppendFixed<18>(p, board.NUMBER);
    p = Append(p, kWhiteBar);
    p = Append(p, " ");
    p = Append(p, kYellow);
    p = AppendFixed<21>(p, board.SYSOP);
    p = Append(p, kRedBar);
    p = Append(p, kLineEnd);
    p = Append(p, "\r\n");
    ansi.file.Commit(p);
}

}  // namespace

void AnsiWriter(std::ptrdiff_t index, const TBbsRecord* board) {
    if (index < 0) {
        if (ansi.file.IsOpen() && !ansi.file.Failed()) {
            RuleLine(kClosingRule);
            ansi.file.Put(kScreenClosing);
            ansi.file.Put(kLineEnd);
            ansi.file.Put(kReset);
            ansi.file.EndLine();
        }
        ansi.areas.Close();
        if (ansi.file.IsOpen() && !ansi.file.Close()) ExportFailed = true;
        return;
    }
    if (index == 0) {
        ansi.areas.Open();
        if (ansi.file.Create(kFileName)) {
            ansi.file.Put(kScreenOpening);
            ansi.file.Put(kLineEnd);
            ansi.file.EndLine();
        } else {
            ExportFailed = true;
        }
        ansi.lastAreaCode = FixedStr<3>();
        ExportFileName = kFileName;
    }
    if (!ansi.file.IsOpen() || board == nullptr) return;

    const std::string_view code = board->AREA_C;
    if (code != ansi.lastAreaCode.view()) {
        if (const TAreaHeading* area = ansi.areas.Find(code)) {
            // Unlike the ASCII list, no empty line between the groups.
            if (!ansi.lastAreaCode.empty()) RuleLine(kClosingRule);
            ansi.lastAreaCode = code;
            WriteHeading(*area);
        }
    }
    WriteBoard(*board);
    if (ansi.file.Failed()) ExportFailed = true;
}
