// "VANO.JSON", one array of board objects, and "VANO.JSONL", one board object
// per line: UTF-8 text that any JSON reader takes.
#include <string>
#include <utility>

#include "export/board_document.h"
#include "export/export.h"
#include "export/export_file.h"
#include "export/file_writer.h"

namespace {

// Escapes into a temporary string for each value and then copies it into the buffer, so each
// string costs one allocation.
void PutString(TExportFile& f, std::string_view s) {
    std::string quoted;
    AppendJsonString(quoted, s);
    f.Put(quoted);
}

void PutArray(TExportFile& f, const std::vector<std::string>& lines) {
    f.Put('[');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) f.Put(',');
        PutString(f, lines[i]);
    }
    f.Put(']');
}

// One board as an object on one line, keys in the TSV's column order.
void PutObject(TExportFile& f, const TBoardDocument& d) {
    f.Put('{');
    // Each text field is followed by a comma, so "index" can follow without knowing which field
    // came last.
    for (const TDocumentField& field : d.fields) {
        PutString(f, field.name);
        f.Put(':');
        PutString(f, field.value);
        f.Put(',');
    }
    f.Put("\"index\":");
    f.Put(std::to_string(d.index));
    f.Put(",\"area\":");
    PutString(f, d.area);
    f.Put(",\"blurb\":");
    PutArray(f, d.blurb);
    f.Put(",\"info\":");
    PutArray(f, d.info);
    if (!d.change.empty()) {
        f.Put(",\"change\":");
        PutString(f, d.change);
    }
    // d.was goes in as it stands, not quoted, so it must already be JSON text.
    if (!d.was.empty()) {
        f.Put(",\"was\":");
        f.Put(d.was);
    }
    f.Put('}');
}

// "[", the objects one to a line with a comma after all but the last, "]";
// "[]" for no board.
struct TJsonLines {
    TBoardDocuments documents;
    TNotedBoards noted;
    bool first = true;

    const TOsFailure& ReadFailure() const { return documents.ReadFailure(); }

    void Start(TExportFile& f, const TIssue& issue) {
        documents.Start(issue);
        f.Put('[');
    }
    void Board(TExportFile& f, const TBbsRecord& board) {
        // The line end goes before each object, not after, so no comma trails the last one. Two
        // boards give "[\n{…},\n{…}\n]\n", and Finish writes "[]\n" when there is no board.
        f.Put(first ? "\n" : ",\n");
        first = false;
        PutObject(f, noted.Of(documents, board));
    }
    void Finish(TExportFile& f) {
        f.Put(first ? "]\n" : "\n]\n");
        // The documents are closed after the last put, once no board can need the issue's files.
        documents.Close();
    }
};

struct TJsonSeqLines {
    TBoardDocuments documents;
    TNotedBoards noted;

    const TOsFailure& ReadFailure() const { return documents.ReadFailure(); }

    // JSON Lines has no opening or closing text, so Start only readies what the documents read of
    // the issue.
    void Start(TExportFile&, const TIssue& issue) { documents.Start(issue); }
    void Board(TExportFile& f, const TBbsRecord& board) {
        PutObject(f, noted.Of(documents, board));
        f.Put('\n');
    }
    void Finish(TExportFile&) { documents.Close(); }
};

}  // namespace

std::unique_ptr<TBoardWriter> MakeJsonWriter(const TIssue& issue, const std::string& target,
                                             const TBoardNotes& notes) {
    TJsonLines lines;
    // The notes are set on the lines before they are moved into the writer, which owns them for
    // the run.
    lines.noted.notes = notes;
    return MakeFileWriter<TJsonLines>(kJsonFileName, issue, target, std::move(lines));
}

std::unique_ptr<TBoardWriter> MakeJsonLinesWriter(const TIssue& issue, const std::string& target,
                                                  const TBoardNotes& notes) {
    TJsonSeqLines lines;
    lines.noted.notes = notes;
    return MakeFileWriter<TJsonSeqLines>(kJsonLinesFileName, issue, target, std::move(lines));
}
