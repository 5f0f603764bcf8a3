// "VANO-ANS.ANS": the board list as an ANSI colour screen, a red box on white
// with the area headings of the ASCII list.
#include "export/area_headings.h"
#include "export/export.h"
#include "export/export_file.h"

namespace {

constexpr char kFileName[] = "VANO-ANS.ANS";

constexpr char kHoriz = '\xC4';
constexpr char kVert = '\xB3';

// Colour and erase sequences.
constexpr std::string_view kLineEnd = "\x1b[1;30;40m\x1b[K\x1b[1;47m";
constexpr std::string_view kLeftMargin = "\x1b[1;30;40m    \x1b[1;47m";
constexpr std::string_view kRed = "\x1b[1;31m";
constexpr std::string_view kWhite = "\x1b[1;37m";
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

void RedBar() {
    ansi.file.Put(kRed);
    ansi.file.Put(kVert);
}

void WhiteBar() {
    ansi.file.Put(kWhite);
    ansi.file.Put(kVert);
}

// Every line inside the box: margin, red bar, 70 visible characters, red bar.
void BoxStart() {
    ansi.file.Put(kLeftMargin);
    RedBar();
}

void BoxEnd() {
    RedBar();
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
    TExportFile& f = ansi.file;
    BoxStart();
    f.Put("  ");
    f.Put(kYellow);
    f.PutFixed(board.NAME, 25);
    WhiteBar();
    f.Put(' ');
    f.Put(kYellow);
    f.PutFixed(board.NUMBER, 18);
    WhiteBar();
    f.Put(' ');
    f.Put(kYellow);
    f.PutFixed(board.SYSOP, 21);
    BoxEnd();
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
