// "VANO-ASC.TXT": boards in a plain-text table, code page 437, grouped under
// area headings.
#include "export/area_headings.h"
#include "export/export.h"
#include "export/export_file.h"

namespace {

constexpr char kFileName[] = "VANO-ASC.TXT";

// Box-drawing bytes of code page 437.
constexpr char kHoriz = '\xC4';
constexpr char kDownT = '\xC2';
constexpr char kUpT = '\xC1';

constexpr std::string_view kHeader = "  BBS Name                  Number           Sysop";

// "  " and 72 rules; the bar rules carry their junctions at columns 29 and 48.
std::string Rule(char junction) {
    std::string s = "  ";
    s.append(72, kHoriz);
    if (junction != kHoriz) {
        s[28] = junction;
        s[47] = junction;
    }
    return s;
}

const std::string kFullRule = Rule(kHoriz);
const std::string kOpeningRule = Rule(kDownT);
const std::string kClosingRule = Rule(kUpT);

// The writer's state lives from its index 0 call to its index -1 call.
struct TAsciiState {
    TExportFile file;
    TAreaHeadings areas;
    FixedStr<3> lastAreaCode;
};
TAsciiState ascii;

void Line(std::string_view text) {
    ascii.file.Put(text);
    ascii.file.EndLine();
}

void WriteHeading(const TAreaHeading& area) {
    TExportFile& f = ascii.file;
    f.Put("  ");
    f.PutFixed(area.DESC, 15);
    f.Put(' ');
    f.PutFixed(area.FIDO, 8);
    f.Put(' ');
    f.PutFixed(area.NARR, 30);
    f.EndLine();
    Line(kFullRule);
    Line(kHeader);
    Line(kOpeningRule);
}

void WriteBoard(const TBbsRecord& board) {
    constexpr std::size_t kLength = 79 + 2;
    char* p = ascii.file.Reserve(kLength);
    if (p == nullptr) return;
    p = Append(p, "  ");
    p = AppendFixed<25>(p, board.NAME);
    p = Append(p, " \xB3 ");
    p = AppendFixed<16>(p, board.NUMBER);
    p = Append(p, " \xB3 ");
    p = AppendFixed<30>(p, board.SYSOP);
    p = Append(p, "\r\n");
    ascii.file.Commit(p);
}

}  // namespace

void AsciiWriter(std::ptrdiff_t index, const TBbsRecord* board) {
    if (index < 0) {
        if (ascii.file.IsOpen() && !ascii.file.Failed()) Line(kClosingRule);
        ascii.areas.Close();
        if (ascii.file.IsOpen() && !ascii.file.Close()) ExportFailed = true;
        return;
    }
    if (index == 0) {
        ascii.areas.Open();
        ascii.lastAreaCode = FixedStr<3>();
        ExportFileName = kFileName;
        if (!ascii.file.Create(kFileName)) ExportFailed = true;
    }
    if (!ascii.file.IsOpen() || board == nullptr) return;

    const std::string_view code = board->AREA_C;
    if (code != ascii.lastAreaCode.view()) {
        if (const TAreaHeading* area = ascii.areas.Find(code)) {
            if (!ascii.lastAreaCode.empty()) {
                Line(kClosingRule);
                ascii.file.EndLine();
            }
            ascii.lastAreaCode = code;
            WriteHeading(*area);
        }
    }
    WriteBoard(*board);
    if (ascii.file.Failed()) ExportFailed = true;
}
