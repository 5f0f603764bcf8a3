// Another month of an issue: the same list with a share of its boards new,
// gone, moved (a new number) and changed (hours, sysop or blurb), for the
// comparison of two issues, its tests, its benchmark and the sample.
#pragma once

#include <cstdint>
#include <string>

struct MonthChanges {
    // Each a percentage of the boards, as the later month is compared
    // with the earlier: boards added, taken out, given a new number, changed.
    uint32_t added = 10, gone = 10, moved = 10, changed = 10;
    uint64_t seed = 1;
};

// Writes into `out` (which must exist) the month after the issue in `from`
// (step 1), or the month before it (step -1): then the shares still read
// from the earlier month to the later, so that the boards the earlier month
// lacks are the added ones. Boards are changed only where a comparison can
// tell the change: a new number never shares its digits with another board,
// and a board is taken out or moved only when no later row of the table has
// its digits (those of an issue with many boards per number run short).
// The same issue, shares and seed always give the same files. Deleted rows
// are left out; areas.dbf, special.inx and special.txt are copied.
bool WriteOtherMonth(const std::string& from, const std::string& out, const MonthChanges& changes,
                     int step, std::string& error);
