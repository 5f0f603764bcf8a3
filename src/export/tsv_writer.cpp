// "VANO.TSV": UTF-8, a header row of column names, one row per board; a tab,
// a line end or a backslash inside a value is written as \t, \n (\r) or \\,
// so that every row is one line of exactly as many fields as the header. Every
// other control character (below 0x20, and DEL) is written as \xNN: the file
// often goes straight to a terminal, which must not take an escape sequence
// from the data.
#include <utility>

#include "base/backslash_escape.h"
#include "export/board_document.h"
#include "export/export.h"
#include "export/export_file.h"
#include "export/file_writer.h"

namespace {

void PutEscaped(TExportFile& f, std::string_view s) {
    for (char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        if (!NeedsBackslashEscape(byte)) {
            f.Put(c);
            continue;
        }
        char escape[4];
        f.Put(std::string_view(escape, BackslashEscape(byte, escape)));
    }
}

// The lines of a blurb or an information page in one field, each line ending
// where a \n stands.
void PutLines(TExportFile& f, const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) f.Put("\\n");
        PutEscaped(f, lines[i]);
    }
}

struct TTsvLines {
    TBoardDocuments documents;
    TNotedBoards noted;

    const TOsFailure& ReadFailure() const { return documents.ReadFailure(); }

    void Start(TExportFile& f, const TIssue& issue) {
        documents.Start(issue);
        const std::vector<std::string_view>& columns = DocumentColumns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) f.Put('\t');
            f.Put(columns[i]);
        }
        if (noted.notes) f.Put("\tchange\twas");
        f.Put('\n');
    }

    void Board(TExportFile& f, const TBbsRecord& board) {
        const TBoardDocument d = noted.Of(documents, board);
        for (const TDocumentField& field : d.fields) {
            PutEscaped(f, field.value);
            f.Put('\t');
        }
        f.Put(std::to_string(d.index));
        f.Put('\t');
        PutEscaped(f, d.area);
        f.Put('\t');
        PutLines(f, d.blurb);
        f.Put('\t');
        PutLines(f, d.info);
        if (noted.notes) {
            f.Put('\t');
            PutEscaped(f, d.change);
            f.Put('\t');
            PutEscaped(f, d.was);
        }
        f.Put('\n');
    }

    void Finish(TExportFile&) { documents.Close(); }
};

}  // namespace

std::unique_ptr<TBoardWriter> MakeTsvWriter(const TIssue& issue, const std::string& target,
                                            const TBoardNotes& notes) {
    TTsvLines lines;
    lines.noted.notes = notes;
    return MakeFileWriter<TTsvLines>(kTsvFileName, issue, target, std::move(lines));
}
