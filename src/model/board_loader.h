// Loading many boards from one open bbs.dbf without a field-name search per
// column and row.
#pragma once

#include <array>
#include <cstdint>

#include "model/bbs_record.h"
#include "table/dbf_table.h"

// The board columns as bits, for loads of a few of them.
enum : uint16_t {
    bcName = 1 << 0,
    bcNumber = 1 << 1,
    bcBaud = 1 << 2,
    bcSpecial = 1 << 3,
    bcMail = 1 << 4,
    bcNets = 1 << 5,
    bcSfware = 1 << 6,
    bcSysop = 1 << 7,
    bcAreaC = 1 << 8,
    bcFido = 1 << 9,
    bcIlink = 1 << 10,
    bcRsanet = 1 << 11,
    bcHours = 1 << 12,
    bcIndex = 1 << 13,
    bcAll = (1 << 14) - 1,
};

// Resolves the fourteen board columns of one open table once; Load then gives
// exactly what LoadBoard gives, Status included. The positions belong to the
// table as it is open now: build the loader after Open and drop it before the
// table is closed, reopened or destroyed.
class TBoardLoader {
  public:
    explicit TBoardLoader(TDbfTable& table);

    void Load(TBbsRecord& board);

    // Fills only the columns named by the bits (bcName ...), for a test that
    // reads a few fields of every row; the other fields and Status are left
    // as they were. On a closed table the named fields become empty.
    void LoadColumns(TBbsRecord& board, uint16_t columns);

  private:
    void Resolve();

    TDbfTable& table_;
    bool resolved_ = false;
    std::array<TDbfTable::FieldRef, 14> fields_{};
};
