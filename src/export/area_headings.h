// The area headings of the ASCII and ANSI lists, looked up in areas.dbf.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/os_failure.h"
#include "model/fixed_str.h"
#include "model/issue.h"
#include "table/dbf_table.h"

// The most of a heading field that the writers' scratch string receives.
inline constexpr std::size_t kAreaHeadingCapacity = 40;

// The heading fields of one areas.dbf row, as the writers' 40-character
// scratch string receives them.
struct TAreaHeading {
    std::string DESC;
    std::string FIDO;
    std::string NARR;
};

// areas.dbf, open for the length of one export run. Find answers what Locate
// on AREA_C followed by GetField of DESC, FIDO and NARR would give. The table
// does not change during a run and a locate always scans from the first row,
// so each code is looked up in the file once and its answer remembered; the
// table's Status is checked before every answer, as Locate checks it, so a
// failed read or a missing column ends the headings exactly as it would
// without the memory.
class TAreaHeadings {
  public:
    // Init with the issue's areas.dbf and Open; a table that fails to open stays
    // in place and finds nothing.
    void Open(const TIssue& issue);
    // Close and Done; nothing happens when Open was never called.
    void Close();

    // The first live row whose AREA_C begins with the code, or nullptr.
    const TAreaHeading* Find(std::string_view code);

    // A failure of the system on the table since Open (not a damaged or
    // missing table, which finds nothing as before). Asked after every
    // board, so kept rather than worked out.
    const TOsFailure& ReadFailure() const { return failure_; }

  private:
    void NoteFailure();

    // A code of at most 3 bytes as one number, with its length: 0 for a
    // longer one.
    static uint32_t Packed(std::string_view code);

    std::unique_ptr<TDbfTable> table_;
    std::unordered_map<std::string, std::optional<TAreaHeading>> known_;
    // The answers of known_ for recent short codes, by their packed code: a
    // whole-table export asks for every board, and the codes are few.
    struct TRecent {
        uint32_t code = 0;
        const std::optional<TAreaHeading>* answer = nullptr;
    };
    std::array<TRecent, 256> recent_{};
    TOsFailure failure_;
};

// The grouping of the ASCII and ANSI lists. A board starts a new group when
// its area code differs from the code of the last heading written and a live
// areas.dbf row begins with it; otherwise it goes on under the last heading.
class TAreaGroups {
  public:
    // Opens areas.dbf; no heading has been written.
    void Start(const TIssue& issue) {
        areas_.Open(issue);
        last_ = FixedStr<3>();
    }
    void Close() { areas_.Close(); }
    const TOsFailure& ReadFailure() const { return areas_.ReadFailure(); }

    // The heading to write before a board of this area code, or nullptr.
    // With a heading, closesGroup tells whether a group with a non-empty code
    // ends before it (a heading for the empty code leaves the last code empty).
    const TAreaHeading* Next(std::string_view code, bool& closesGroup) {
        if (code == last_.view()) return nullptr;
        const TAreaHeading* area = areas_.Find(code);
        if (area == nullptr) return nullptr;
        closesGroup = !last_.empty();
        last_ = code;
        return area;
    }

  private:
    TAreaHeadings areas_;
    FixedStr<3> last_;
};
