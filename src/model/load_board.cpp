#include "model/board_loader.h"

namespace {

// The columns in the order the loader reads them; INDEX comes last, so the
// table's Status ends as its lookup left it.
enum Column {
    kName,
    kNumber,
    kBaud,
    kSpecial,
    kMail,
    kNets,
    kSfware,
    kSysop,
    kAreaC,
    kFido,
    kIlink,
    kRsanet,
    kHours,
    kIndex,
    kColumns
};

constexpr std::array<const char*, kColumns> kColumnNames = {
    "NAME",  "NUMBER", "BAUD", "SPECIAL", "MAIL",   "NETS",  "SFWARE",
    "SYSOP", "AREA_C", "FIDO", "ILINK",   "RSANET", "HOURS", "INDEX"};

// INDEX is read into a text of five characters before it is converted.
constexpr std::size_t kIndexText = 5;

}  // namespace

TBoardLoader::TBoardLoader(TDbfTable& table) : table_(table) {
    if (table_.IsOpen) Resolve();
}

void TBoardLoader::Resolve() {
    // Resolving is bookkeeping, not a read: the caller's Status is kept.
    const uint16_t status = table_.Status;
    for (std::size_t k = 0; k < kColumns; ++k) fields_[k] = table_.Lookup(kColumnNames[k]);
    table_.Status = status;
    resolved_ = true;
}

void TBoardLoader::Load(TBbsRecord& board) {
    if (!table_.IsOpen) {
        // Every read of a closed table gives empty text and dbNotOpen.
        board = TBbsRecord{};
        table_.Status = dbNotOpen;
        return;
    }
    if (!resolved_) Resolve();

    const auto value = [&](Column c) { return table_.FieldValue(fields_[c]); };
    board.NAME = value(kName);
    board.NUMBER = value(kNumber);
    board.BAUD = value(kBaud);
    board.SPECIAL = value(kSpecial);
    board.MAIL = value(kMail);
    board.NETS = value(kNets);
    board.SFWARE = value(kSfware);
    board.SYSOP = value(kSysop);
    board.AREA_C = value(kAreaC);
    board.FIDO = value(kFido);
    board.ILINK = value(kIlink);
    board.RSANET = value(kRsanet);
    board.HOURS = value(kHours);
    board.INDEX = ParseIndex(value(kIndex).substr(0, kIndexText));
    table_.Status = fields_[kIndex].found ? dbOk : dbFieldNotFound;
}

void LoadBoard(TBbsRecord& board, TDbfTable& table) {
    TBoardLoader loader(table);
    loader.Load(board);
}
