// The keyword search's test: a board matches when its name, its sysop or one
// of its blurb lines contains the keyword.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/bbs_record.h"
#include "model/blurb.h"
#include "model/board_loader.h"

// The keyword is at most this long, exactly as typed.
constexpr int kKeywordLength = 20;

// Whether the text contains the keyword as one run of bytes, a to z compared
// without case and every other byte exactly. The empty keyword is contained
// in every text but the empty one.
bool ContainsKeyword(std::string_view text, std::string_view keyword);

// A second bbs.txt that some boards' INDEX points into (in a list of the
// changes since an earlier issue, the boards gone since then): its path, and
// which boards read their blurb from it. None when reads is empty.
struct TOtherBlurbs {
    std::string path;
    std::function<bool(const TBbsRecord&)> reads;
};

// One keyword search's test, with bbs.txt opened once for every board.
class TKeywordTest {
  public:
    // blurbPath names bbs.txt; empty when blurbs are not searched (the file
    // is missing). The boards the other file is for read their blurbs there
    // (or have none searched, when its path is empty).
    TKeywordTest(std::string_view keyword, std::string blurbPath, TOtherBlurbs other = {});

    // The board's fields the test reads.
    static constexpr uint16_t kColumns = bcName | bcSysop | bcIndex;

    // NAME, then SYSOP, then (when blurbs are searched) the blurb.
    bool KeywordMatches(const TBbsRecord& candidate);
    bool operator()(const TBbsRecord& candidate) { return KeywordMatches(candidate); }

    // Each of the blurb's whole records (70 bytes, trailing blanks kept) by
    // itself: a keyword split over two records is not found. INDEX 0 is no
    // blurb and does not open the file.
    bool BlurbContains(const TBbsRecord& candidate);

    // Whether bbs.txt has been opened by this search.
    bool BlurbFileOpened() const { return main_.file && main_.file->Opened(); }

  private:
    struct TBlurbSource {
        std::optional<TBlurbFile> file;
        // Boards share blurbs (many point at one), so each record is tested
        // once, on the first blurb asked for: element i says whether the
        // blurb from record i, as far as the file holds it, contains the
        // keyword.
        std::vector<uint8_t> hit;
        bool tested = false;
    };
    bool SourceContains(TBlurbSource& source, int16_t index);

    std::string upper_;  // the keyword in capitals
    TBlurbSource main_, other_;
    std::function<bool(const TBbsRecord&)> readsOther_;
};
