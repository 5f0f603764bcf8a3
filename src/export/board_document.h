// A board as the formats made for scripts write it: every bbs.dbf column by
// its name in lower case, the area's description, the blurb's lines and the
// information page's lines, all as UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/area_headings.h"
#include "export/export.h"
#include "model/bbs_record.h"
#include "model/blurb.h"

// One text column: its name in the output and its value in UTF-8.
struct TDocumentField {
    std::string_view name;
    std::string value;
};

struct TBoardDocument {
    // The text columns of bbs.dbf in the record's order (name ... hours).
    std::vector<TDocumentField> fields;
    // The record the blurb starts at: INDEX read as the unsigned number the
    // blurb file is addressed with, so that 32770 stays 32770.
    uint16_t index = 0;
    // The DESC of the board's area in areas.dbf; empty when the board has
    // no area code or no area row begins with it.
    std::string area;
    // The blurb's records without their surrounding blanks, trailing empty
    // ones left out; none for a board without a blurb (INDEX 0).
    std::vector<std::string> blurb;
    // The information page's rows without trailing blanks, blank rows left
    // out.
    std::vector<std::string> info;
    // What the list's note says of the board (empty without one), and the
    // earlier values it gives: changed text columns by their names, then
    // "blurb" as its lines, as one JSON object ("" when there are none).
    std::string change;
    std::string was;
};

// Appends the text as a JSON string: the quote, the backslash and the control
// characters escaped. DEL is escaped as well, though JSON would take it raw:
// the output often goes to a terminal.
void AppendJsonString(std::string& out, std::string_view utf8);

// Takes the note into the document: its change and its earlier values.
void AddNote(TBoardDocument& d, const TBoardNote& note);

// The column names every document has, in order: the text columns, "index",
// "area", "blurb", "info". The TSV header row.
const std::vector<std::string_view>& DocumentColumns();

// What one run needs besides the board: areas.dbf for the descriptions and
// bbs.txt for the blurbs, each opened on first use and closed by Close.
class TBoardDocuments {
  public:
    void Start(const TIssue& issue);
    void Close();
    TBoardDocument Of(const TBbsRecord& board);
    const TOsFailure& ReadFailure() const { return areas_.ReadFailure(); }

  private:
    TAreaHeadings areas_;
    std::unique_ptr<TBlurbFile> blurbs_;
};

// The boards of one run with the list's notes, when it has them: the n-th
// board written takes the n-th note.
struct TNotedBoards {
    TBoardNotes notes;
    std::size_t next = 0;

    TBoardDocument Of(TBoardDocuments& documents, const TBbsRecord& board);
};
