// "VANO-ASC.TXT": boards in a plain-text table, code page 437, grouped under
// area headings.
#include "export/area_headings.h"
#include "export/export.h"
#include "export/export_file.h"
#include "export/file_writer.h"

namespace {

// Box-drawing bytes of code page 437.
constexpr char kHoriz = '\xC4';
constexpr char kDownT = '\xC2';
constexpr char kUpT = '\xC1';

constexpr std::string_view kHeader = "  BBS Name                  Number           Sysop";

// "  " and 72 rules; the bar rules carry their junctions at columns 29 and 48.
std::string Rule(char junction) {
    std::string s = "  ";
    s.append(72, kHoriz);
    // The full rule passes kHoriz itself and so has no junctions.
    if (junction != kHoriz) {
        s[28] = junction;
        s[47] = junction;
    }
    return s;
}

const std::string kFullRule = Rule(kHoriz);
const std::string kOpeningRule = Rule(kDownT);
const std::string kClosingRule = Rule(kUpT);

void Line(TExportFile& f, std::string_view text) {
    f.Put(text);
    f.EndLine();
}

// The fields sit at widths 15, 8 and 30 after two blanks. The opening rule's down junctions meet
// the board lines' bars below.
void WriteHeading(TExportFile& f, const TAreaHeading& area) {
    f.Put("  ");
    f.PutFixed(area.DESC, 15);
    f.Put(' ');
    f.PutFixed(area.FIDO, 8);
    f.Put(' ');
    f.PutFixed(area.NARR, 30);
    f.EndLine();
    Line(f, kFullRule);
    Line(f, kHeader);
    Line(f, kOpeningRule);
}

void WriteBoard(TExportFile& f, const TBbsRecord& board) {
    // The line is 2+25+3+16+3+30 = 79 characters, plus CR LF.
    constexpr std::size_t kLength = 79 + 2;
    char* p = f.Reserve(kLength);
    // When Reserve gives no room, the board's line is not written.
    if (p == nullptr) return;
    p = Append(p, "  ");
    p = AppendFixed<25>(p, board.NAME);
    // The bar falls at index 28, the first junction column (2+25+1). The second bar falls at index
    // 47 (2+25+3+16+1).
    p = Append(p, " \xB3 ");
    p = AppendFixed<16>(p, board.NUMBER);
    p = Append(p, " \xB3 ");
    p = AppendFixed<30>(p, board.SYSOP);
    p = Append(p, "\r\n");
    f.Commit(p);
}

struct TAsciiLines {
    TAreaGroups groups;

    void Start(TExportFile&, const TIssue& issue) { groups.Start(issue); }
    const TOsFailure& ReadFailure() const { return groups.ReadFailure(); }

    void Board(TExportFile& f, const TBbsRecord& board) {
        bool closesGroup = false;
        // A heading comes only when the area code changes and a table row begins with it.
        // Otherwise the board stays in the current group.
        if (const TAreaHeading* area = groups.Next(board.AREA_C, closesGroup)) {
            if (closesGroup) {
                // A closing rule and a blank line end the previous group, but only when that
                // group's code was non-empty.
                Line(f, kClosingRule);
                f.EndLine();
            }
            WriteHeading(f, *area);
        }
        WriteBoard(f, board);
    }

    void Finish(TExportFile& f) {
        // The last group is closed even when no heading was ever written.
        Line(f, kClosingRule);
        groups.Close();
    }
};

}  // namespace

std::unique_ptr<TBoardWriter> MakeAsciiWriter(const TIssue& issue, const std::string& target) {
    return MakeFileWriter<TAsciiLines>(kAsciiFileName, issue, target);
}
