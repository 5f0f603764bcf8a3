#include "model/board_loader.h"

namespace {

// The columns in the order the loader reads them, each bit of the public
// bcName ... bcIndex at its place here.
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

static_assert(bcName == 1 << kName && bcSysop == 1 << kSysop && bcIndex == 1 << kIndex &&
              bcAll == (1 << kColumns) - 1);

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
    LoadColumns(board, bcAll);
    table_.Status = fields_[kIndex].found ? dbOk : dbFieldNotFound;
}

void TBoardLoader::LoadColumns(TBbsRecord& board, uint16_t columns) {
    if (table_.IsOpen && !resolved_) Resolve();
    // A closed table gives every value empty, as FieldValue does.
    const auto value = [&](Column c) { return table_.FieldValue(fields_[c]); };
    const auto wanted = [&](Column c) { return (columns & (1u << c)) != 0; };
    if (wanted(kName)) board.NAME = value(kName);
    if (wanted(kNumber)) board.NUMBER = value(kNumber);
    if (wanted(kBaud)) board.BAUD = value(kBaud);
    if (wanted(kSpecial)) board.SPECIAL = value(kSpecial);
    if (wanted(kMail)) board.MAIL = value(kMail);
    if (wanted(kNets)) board.NETS = value(kNets);
    if (wanted(kSfware)) board.SFWARE = value(kSfware);
    if (wanted(kSysop)) board.SYSOP = value(kSysop);
    if (wanted(kAreaC)) board.AREA_C = value(kAreaC);
    if (wanted(kFido)) board.FIDO = value(kFido);
    if (wanted(kIlink)) board.ILINK = value(kIlink);
    if (wanted(kRsanet)) board.RSANET = value(kRsanet);
    if (wanted(kHours)) board.HOURS = value(kHours);
    if (wanted(kIndex)) board.INDEX = ParseIndex(value(kIndex).substr(0, kIndexText));
}

void LoadBoard(TBbsRecord& board, TDbfTable& table) {
    TBoardLoader loader(table);
    loader.Load(board);
}
