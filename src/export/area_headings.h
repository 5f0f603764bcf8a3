// The area headings of the ASCII and ANSI lists, looked up in areas.dbf.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "table/dbf_table.h"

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
    // Init with DataDir + "areas" and Open; a table that fails to open stays
    // in place and finds nothing.
    void Open();
    // Close and Done; nothing happens when Open was never called.
    void Close();

    // The first live row whose AREA_C begins with the code, or nullptr.
    const TAreaHeading* Find(std::string_view code);

  private:
    std::unique_ptr<TDbfTable> table_;
    std::unordered_map<std::string, std::optional<TAreaHeading>> known_;
};
