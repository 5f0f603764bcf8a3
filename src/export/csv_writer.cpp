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
    f.PutFixed(board->NAME, 30);
    f.Put(',');
    f.PutFixed(board->AREA_C, 3);
    f.Put(',');
    f.PutFixed(board->NUMBER, 16);
    f.Put(',');
    f.PutFixed(board->BAUD, 4);
    f.Put(',');
    f.PutFixed(board->SPECIAL, 6);
    f.Put(',');
    // Only the first mail door letter.
    f.PutFixed(board->MAIL, 1);
    f.Put(',');
    f.PutFixed(board->SFWARE, 1);
    f.Put(',');
    f.PutFixed(board->SYSOP, 35);
    f.EndLine();
    ExportFailed = f.Failed();
}
