// "VANO.JSON", one array of board objects, and "VANO.JSONL", one board object
// per line: UTF-8 text that any JSON reader takes.
#include <cstdio>

#include "export/board_document.h"
#include "export/export.h"
#include "export/export_file.h"
#include "export/file_writer.h"

namespace {

// A JSON string. The text is UTF-8 already; only the quote, the backslash
// and the control characters need escapes. DEL is escaped as well, though
// JSON would take it raw: the output often goes to a terminal.
void PutString(TExportFile& f, std::string_view s) {
    f.Put('"');
    for (char c : s) {
        switch (c) {
            case '"':
                f.Put("\\\"");
                break;
            case '\\':
                f.Put("\\\\");
                break;
            case '\n':
                f.Put("\\n");
                break;
            case '\r':
                f.Put("\\r");
                break;
            case '\t':
                f.Put("\\t");
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    f.Put(escape);
                } else {
                    f.Put(c);
                }
        }
    }
    f.Put('"');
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
    f.Put('}');
}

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
        PutObject(f, documents.Of(board));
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
        PutObject(f, documents.Of(board));
        f.Put('\n');
    }
    void Finish(TExportFile&) { documents.Close(); }
};

}  // namespace

std::unique_ptr<TBoardWriter> MakeJsonWriter(const TIssue& issue, const std::string& target) {
    return MakeFileWriter<TJsonLines>(kJsonFileName, issue, target);
}

std::unique_ptr<TBoardWriter> MakeJsonLinesWriter(const TIssue& issue, const std::string& target) {
    return MakeFileWriter<TJsonSeqLines>(kJsonLinesFileName, issue, target);
}
