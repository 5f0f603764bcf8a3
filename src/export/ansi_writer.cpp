// "VANO-ANS.ANS": the board list as an ANSI colour screen, a red box on white
// with the area headings of the ASCII list.
#include "export/area_headings.h"
#include "export/export.h"
#include "export/export_file.h"
#include "export/file_writer.h"

namespace {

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

// Every line inside the box: margin, red bar, 70 visible characters, red bar.
void BoxStart(TExportFile& f) {
    f.Put(kLeftMargin);
    f.Put(kRedBar);
}

void BoxEnd(TExportFile& f) {
    f.Put(kRedBar);
    f.Put(kLineEnd);
    f.EndLine();
}

void RuleLine(TExportFile& f, std::string_view rule) {
    BoxStart(f);
    f.Put(kWhite);
    f.Put(rule);
    BoxEnd(f);
}

void WriteHeading(TExportFile& f, const TAreaHeading& area) {
    BoxStart(f);
    f.Put("  ");
    f.Put(kBlue);
    f.PutFixed(area.DESC, 15);
    f.Put(' ');
    f.Put(kGrey);
    f.PutFixed(area.FIDO, 8);
    f.Put(' ');
    f.Put(kGrey);
    f.PutFixed(area.NARR, 43);
    BoxEnd(f);
    RuleLine(f, kFullRule);
    BoxStart(f);
    f.Put(kHeader);
    BoxEnd(f);
    RuleLine(f, kOpeningRule);
}

void WriteBoard(TExportFile& f, const TBbsRecord& board) {
    // Margin, red bar, the 70 columns with their five colour changes, red
    // bar, line end.
    constexpr std::size_t kLength =
        21 + 8 + 2 + 7 + 25 + 8 + 1 + 7 + 18 + 8 + 1 + 7 + 21 + 8 + 20 + 2;
    char* p = f.Reserve(kLength);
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
    f.Commit(p);
}

struct TAnsiLines {
    TAreaGroups groups;

    const TOsFailure& ReadFailure() const { return groups.ReadFailure(); }

    void Start(TExportFile& f, const TIssue& issue) {
        groups.Start(issue);
        f.Put(kScreenOpening);
        f.Put(kLineEnd);
        f.EndLine();
    }

    void Board(TExportFile& f, const TBbsRecord& board) {
        bool closesGroup = false;
        if (const TAreaHeading* area = groups.Next(board.AREA_C, closesGroup)) {
            // Unlike the ASCII list, no empty line between the groups.
            if (closesGroup) RuleLine(f, kClosingRule);
            WriteHeading(f, *area);
        }
        WriteBoard(f, board);
    }

    void Finish(TExportFile& f) {
        RuleLine(f, kClosingRule);
        f.Put(kScreenClosing);
        f.Put(kLineEnd);
        f.Put(kReset);
        f.EndLine();
        groups.Close();
    }
};

}  // namespace

std::unique_ptr<TBoardWriter> MakeAnsiWriter(const TIssue& issue, const std::string& target) {
    return MakeFileWriter<TAnsiLines>(kAnsiFileName, issue, target);
}
