// "VANO-NAM.BW": the sysops with a FIDO address, for a mail reader's name
// list; a sysop whose boards follow one another is written once.
#include "export/export.h"
#include "export/export_file.h"

namespace {

constexpr char kFileName[] = "VANO-NAM.BW";

struct TBluewaveState {
    TExportFile file;
    // The sysop of the last line written; skipped boards leave it alone.
    FixedStr<35> lastSysop;
};
TBluewaveState bluewave;

}  // namespace

void BluewaveWriter(std::ptrdiff_t index, const TBbsRecord* board) {
    if (index < 0) {
        if (bluewave.file.IsOpen() && !bluewave.file.Close()) ExportFailed = true;
        return;
    }
    if (index == 0) {
        ExportFailed = false;
        ExportFileName = kFileName;
        bluewave.lastSysop = FixedStr<35>();
        if (!bluewave.file.Create(kFileName)) ExportFailed = true;
    }
    if (!bluewave.file.IsOpen() || board == nullptr) return;

    if (board->FIDO.empty() || board->SYSOP == bluewave.lastSysop) return;
    TExportFile& f = bluewave.file;
    // Room for both fields at their full capacity.
    char* p = f.Reserve(1 + 35 + 1 + 10 + 2);
    if (p != nullptr) {
        *p++ = ',';
        p = AppendValue(p, board->SYSOP);
        *p++ = ',';
        p = AppendValue(p, board->FIDO);
        p = Append(p, "\r\n");
        f.Commit(p);
    }
    ExportFailed = f.Failed();
    bluewave.lastSysop = board->SYSOP;
}
