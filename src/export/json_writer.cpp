// "VANO.JSON", one array of board objects, and "VANO.JSONL", one board object
// per line: UTF-8 text that any JSON reader takes.
#include <utility>

#include "export/board_document.h"
#include "export/export.h"
#include "export/export_file.h"
#include "export/file_writer.h"

namespace {

// "[", the objects one to a line with a comma after all but the last, "]";
// "[]" for no board.
struct TJsonLines {
    TBoardDocuments documents;
    bool first = true;

    const TOsFailure& ReadFailure() const { return documents.ReadFailure(); }

    void Start(TExportFile& f, const TIssue& issue) {
        documents.Start(issue);
        f.Put('[');
    }
    void Board(TExportFile& f, const TBbsRecord& board) {
        f.Put(first ? "\n" : ",\n");
        first = false;
        documents.Put(f, board);
    }
    void Finish(TExportFile& f) {
        f.Put(first ? "]\n" : "\n]\n");
        documents.Close();
    }
};

struct TJsonSeqLines {
    TBoardDocuments documents;

    const TOsFailure& ReadFailure() const { return documents.ReadFailure(); }

    void Start(TExportFile&, const TIssue& issue) { documents.Start(issue); }
    void Board(TExportFile& f, const TBbsRecord& board) {
        documents.Put(f, board);
        f.Put('\n');
    }
    void Finish(TExportFile&) { documents.Close(); }
};

}  // namespace

std::unique_ptr<TBoardWriter> MakeJsonWriter(const TIssue& issue, const std::string& target,
                                             const TBoardNotes& notes) {
    return MakeFileWriter<TJsonLines>(kJsonFileName, issue, target,
                                      TJsonLines{{TDocumentStyle::Json, notes}});
}

std::unique_ptr<TBoardWriter> MakeJsonLinesWriter(const TIssue& issue, const std::string& target,
                                                  const TBoardNotes& notes) {
    return MakeFileWriter<TJsonSeqLines>(kJsonLinesFileName, issue, target,
                                         TJsonSeqLines{{TDocumentStyle::Json, notes}});
}
