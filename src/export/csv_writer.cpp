// "VANO-ASC.CSV": one line of eight fixed-width fields per board, separated by
// commas; nothing is quoted.
#include "export/export.h"
#include "export/export_file.h"

namespace {

constexpr char kFileName[] = "VANO-ASC.CSV";

TExportFile csvFile;

}  // namespace

void CsvWriter(std::ptrdiff_t index, const TBbsRecord* board) {
    if (index < 0) {
        if (csvFile.IsOpen() && !csvFile.Close()) ExportFailed = true;
        return;
    }
    if (index == 0) {
        ExportFailed = false;
        ExportFileName = kFileName;
        if (!csvFile.Create(kFileName)) ExportFailed = true;
    }
    if (!csvFile.IsOpen() || board == nullptr) return;

    TExportFile& f = csvFile;
    char* p = f.Reserve(103 + 2);
    if (p != nullptr) {
        p = AppendFixed<30>(p, board->NAME);
        *p++ = ',';
        p = AppendFixed<3>(p, board->AREA_C);
        *p++ = ',';
        p = AppendFixed<16>(p, board->NUMBER);
        *p++ = ',';
        p = AppendFixed<4>(p, board->BAUD);
        *p++ = ',';
        p = AppendFixed<6>(p, board->SPECIAL);
        *p++ = ',';
        // Only the first mail door letter.
        p = AppendFixed<1>(p, board->MAIL);
        *p++ = ',';
        p = AppendFixed<1>(p, board->SFWARE);
        *p++ = ',';
        p = AppendFixed<35>(p, board->SYSOP);
        p = Append(p, "\r\n");
        f.Commit(p);
    }
    ExportFailed = f.Failed();
}
