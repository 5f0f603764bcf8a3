// A board as the formats made for scripts write it: every bbs.dbf column by
// its name in lower case, the area's description, the blurb's lines, the
// information page's lines and the names of its codes, all as UTF-8. Each
// board's text goes in one pass into the output's buffer: escaped and
// converted byte by byte through tables, with no string made per field or
// line, since a whole-table export writes a million boards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/area_headings.h"
#include "export/export.h"
#include "export/export_file.h"
#include "model/bbs_record.h"
#include "model/blurb.h"

// Appends the text as a JSON string: the quote, the backslash and the control
// characters escaped. DEL is escaped as well, though JSON would take it raw:
// the output often goes to a terminal.
void AppendJsonString(std::string& out, std::string_view utf8);

// The earlier values of a note as one JSON object: changed text columns by
// their names, then "blurb" as its lines; "" when the note gives none.
std::string NoteWasJson(const TBoardNote& note);

// The column names every document has, in order: the text columns, "index",
// "area", "blurb", "info", "modem", "software", "networks", "mail_doors",
// "features". The TSV header row.
const std::vector<std::string_view>& DocumentColumns();

enum class TDocumentStyle : uint8_t {
    // Cells separated by tabs (no line end); a line end, tab or backslash in
    // a value escaped, the lines of a list joined by an escaped line end.
    Tsv,
    // One object, keys in the TSV's column order.
    Json,
};

// What one run needs besides the board: areas.dbf for the descriptions and
// bbs.txt for the blurbs, each opened on first use and closed by Close; and
// the list's notes, the n-th board written taking the n-th note.
class TBoardDocuments {
  public:
    TBoardDocuments(TDocumentStyle style, TBoardNotes notes)
        : style_(style), notes_(std::move(notes)) {}

    void Start(const TIssue& issue);
    void Close();
    const TOsFailure& ReadFailure() const { return areas_.ReadFailure(); }
    bool HasNotes() const { return static_cast<bool>(notes_); }

    // Puts the board's document into the file: its cells, then "change" and
    // "was" when the list has notes.
    void Put(TExportFile& f, const TBbsRecord& board);

  private:
    // The blurb's records without their surrounding blanks.
    using TBlurbLines = std::array<std::string_view, kBlurbLines>;
    // Where the text of a record of the blurb file lies, blanks left out.
    struct TTrimmed {
        uint8_t from;
        uint8_t size;
    };

    // The note, when the list has one for the board, may give its blurb.
    template <class Style>
    void PutBoard(TExportFile& f, const TBbsRecord& board, const TBoardNote* note);
    // The blurb's lines, empty ones at the end left out: their count.
    std::size_t BlurbLines(const TBbsRecord& board, TBlurbLines& lines);
    std::string_view AreaOf(const TBbsRecord& board);

    TDocumentStyle style_;
    TBoardNotes notes_;
    std::size_t nextNote_ = 0;
    TAreaHeadings areas_;
    std::unique_ptr<TBlurbFile> blurbs_;
    std::size_t blurbReads_ = 0;
    // Each record of the blurb file once it is read whole.
    std::vector<TTrimmed> trimmed_;
};
