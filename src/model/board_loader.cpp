#include "model/board_loader.h"

#include "model/board_schema.h"

TBoardLoader::TBoardLoader(TDbfTable& table) : table_(table) {
    if (table_.IsOpen) Resolve();
}

void TBoardLoader::Resolve() {
    // Resolving is bookkeeping, not a read: the caller's Status is kept.
    const TDbfStatus status = table_.Status;
    for (std::size_t k = 0; k < kBoardColumnCount; ++k)
        fields_[k] = table_.Lookup(kBoardColumns[k].name);
    table_.Status = status;
    resolved_ = true;
}

void TBoardLoader::Load(TBbsRecord& board) {
    if (!table_.IsOpen) {
        // Every read of a closed table gives empty text and TDbfStatus::NotOpen.
        board = TBbsRecord{};
        table_.Status = TDbfStatus::NotOpen;
        return;
    }
    if (!resolved_) Resolve();
    ForEachBoardColumn([&](auto k) {
        constexpr std::size_t K = decltype(k)::value;
        SetBoardField<K>(board, table_.FieldValue(fields_[K]));
    });
    // As the last field lookup of a row, INDEX's, leaves it.
    table_.Status = fields_[kColIndex].found ? TDbfStatus::Ok : TDbfStatus::FieldNotFound;
}

void LoadBoard(TBbsRecord& board, TDbfTable& table) {
    TBoardLoader loader(table);
    loader.Load(board);
}
