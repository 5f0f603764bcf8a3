// Loading many boards from one open bbs.dbf without a field-name search per
// column and row.
#pragma once

#include <array>

#include "model/bbs_record.h"
#include "table/dbf_table.h"

// Resolves the fourteen board columns of one open table once; Load then gives
// exactly what LoadBoard gives, Status included. The positions belong to the
// table as it is open now: build the loader after Open and drop it before the
// table is closed, reopened or destroyed.
class TBoardLoader {
  public:
    explicit TBoardLoader(TDbfTable& table);

    void Load(TBbsRecord& board);

  private:
    void Resolve();

    TDbfTable& table_;
    bool resolved_ = false;
    std::array<TDbfTable::FieldRef, 14> fields_{};
};
