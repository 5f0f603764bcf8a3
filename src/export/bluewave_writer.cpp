// "VANO-NAM.BW": the sysops with a FIDO address, for a mail reader's name
// list; a sysop whose boards follow one another is written once.
#include "export/export.h"
#include "export/export_file.h"
#include "export/file_writer.h"

namespace {

struct TBluewaveLines {
    // The sysop of the last line written; skipped boards leave it alone.
    FixedStr<35> lastSysop;

    void Start(TExportFile&) { lastSysop = FixedStr<35>(); }

    void Board(TExportFile& f, const TBbsRecord& board) {
        if (board.FIDO.empty() || board.SYSOP == lastSysop) return;
        // Room for both fields at their full capacity.
        char* p = f.Reserve(1 + 35 + 1 + 10 + 2);
        if (p != nullptr) {
            *p++ = ',';
            p = AppendValue(p, board.SYSOP);
            *p++ = ',';
            p = AppendValue(p, board.FIDO);
            p = Append(p, "\r\n");
            f.Commit(p);
        }
        lastSysop = board.SYSOP;
    }
};

}  // namespace

std::unique_ptr<TBoardWriter> MakeBluewaveWriter(const TIssue& issue, const std::string& target) {
    return MakeFileWriter<TBluewaveLines>(kBluewaveFileName, issue, target);
}
