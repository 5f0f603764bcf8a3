// Loading many boards from one open bbs.dbf without a field-name search per
// column and row.
#pragma once

#include <array>
#include <cstdint>

#include "model/bbs_record.h"
#include "model/board_columns.h"
#include "table/dbf_table.h"

// The board columns as bits, for a search to say which of them its test reads.
enum : uint16_t {
    bcName = 1 << kColName,
    bcNumber = 1 << kColNumber,
    bcBaud = 1 << kColBaud,
    bcSpecial = 1 << kColSpecial,
    bcMail = 1 << kColMail,
    bcNets = 1 << kColNets,
    bcSfware = 1 << kColSfware,
    bcSysop = 1 << kColSysop,
    bcAreaC = 1 << kColAreaC,
    bcFido = 1 << kColFido,
    bcIlink = 1 << kColIlink,
    bcRsanet = 1 << kColRsanet,
    bcHours = 1 << kColHours,
    bcIndex = 1 << kColIndex,
};

// Resolves the board columns of one open table once; Load then gives exactly
// what LoadBoard gives, Status included. The positions belong to the table as
// it is open now: build the loader after Open and drop it before the table is
// closed, reopened or destroyed.
class TBoardLoader {
  public:
    explicit TBoardLoader(TDbfTable& table);

    void Load(TBbsRecord& board);

  private:
    void Resolve();

    TDbfTable& table_;
    bool resolved_ = false;
    std::array<TDbfTable::FieldRef, kBoardColumnCount> fields_{};
};
