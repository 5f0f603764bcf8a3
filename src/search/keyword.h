// The keyword search's test: a board matches when its name, its sysop or one
// of its blurb lines contains the keyword.
#pragma once

#include <cstdint>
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

// One keyword search's test, with bbs.txt opened once for every board.
class TKeywordTest {
  public:
    // blurbPath names bbs.txt; empty when blurbs are not searched (the file
    // is missing).
    TKeywordTest(std::string_view keyword, std::string blurbPath);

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
    bool BlurbFileOpened() const { return blurbs_ && blurbs_->Opened(); }

  private:
    std::string upper_;  // the keyword in capitals
    std::optional<TBlurbFile> blurbs_;
    // Boards share blurbs (many point at one), so each record is tested once,
    // on the first blurb asked for: element i says whether the blurb from
    // record i, as far as the file holds it, contains the keyword.
    std::vector<uint8_t> blurbHit_;
    bool tested_ = false;
};
