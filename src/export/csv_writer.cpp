// "VANO-ASC.CSV": one line of eight fixed-width fields per board, separated by
// commas; nothing is quoted.
#include "export/export.h"
#include "export/export_file.h"
#include "export/file_writer.h"

namespace {

struct TCsvLines {
    void Board(TExportFile& f, const TBbsRecord& board) {
        char* p = f.Reserve(103 + 2);
        if (p == nullptr) return;
        p = AppendFixed<30>(p, board.NAME);
        *p++ = ',';
        p = AppendFixed<3>(p, board.AREA_C);
        *p++ = ',';
        p = AppendFixed<16>(p, board.NUMBER);
        *p++ = ',';
        p = AppendFixed<4>(p, board.BAUD);
        *p++ = ',';
        p = AppendFixed<6>(p, board.SPECIAL);
        *p++ = ',';
        // Only the first mail door letter.
        p = AppendFixed<1>(p, board.MAIL);
        *p++ = ',';
        p = AppendFixed<1>(p, board.SFWARE);
        *p++ = ',';
        p = AppendFixed<35>(p, board.SYSOP);
        p = Append(p, "\r\n");
        f.Commit(p);
    }
};

}  // namespace

std::unique_ptr<TBoardWriter> MakeCsvWriter(const TIssue& issue, const std::string& target) {
    return MakeFileWriter<TCsvLines>(kCsvFileName, issue, target);
}
