// "VANO.TSV": UTF-8, a header row of column names, one row per board; a tab,
// a line end or a backslash inside a value is written as \t, \n (\r) or \\,
// so that every row is one line of exactly as many fields as the header. Every
// other control character (below 0x20, and DEL) is written as \xNN: the file
// often goes straight to a terminal, which must not take an escape sequence
// from the data. A list (the blurb, the information page, the names of the
// networks, mail doors and features) is one cell, its items joined by \n.
#include <utility>

#include "export/board_document.h"
#include "export/export.h"
#include "export/export_file.h"
#include "export/file_writer.h"

namespace {

struct TTsvLines {
    TBoardDocuments documents;

    const TOsFailure& ReadFailure() const { return documents.ReadFailure(); }

    void Start(TExportFile& f, const TIssue& issue) {
        documents.Start(issue);
        const std::vector<std::string_view>& columns = DocumentColumns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) f.Put('\t');
            f.Put(columns[i]);
        }
        if (documents.HasNotes()) f.Put("\tchange\twas");
        f.Put('\n');
    }

    void Board(TExportFile& f, const TBbsRecord& board) {
        documents.Put(f, board);
        f.Put('\n');
    }

    void Finish(TExportFile&) { documents.Close(); }
};

}  // namespace

std::unique_ptr<TBoardWriter> MakeTsvWriter(const TIssue& issue, const std::string& target,
                                            const TBoardNotes& notes) {
    return MakeFileWriter<TTsvLines>(kTsvFileName, issue, target,
                                     TTsvLines{{TDocumentStyle::Tsv, notes}});
}
