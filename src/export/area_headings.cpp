/*
 * Looks up area heading rows in areas.dbf and remembers every answer for the rest of the run. Open
 * always closes first, so a reopen starts with no table, no cached answers and no failure. Find
 * checks the table's status, then a 256-slot cache of recent short codes, then the map of every
 * code seen. Only after those does it scan the table. The first system failure met along the way
 * is kept for ReadFailure.
 */
#include "export/area_headings.h"

namespace {

std::string Scratch(std::string value) {
    // Each field is cut to the 40 characters the writers' scratch string holds.
    if (value.size() > kAreaHeadingCapacity) value.resize(kAreaHeadingCapacity);
    return value;
}

}  // namespace

void TAreaHeadings::Open(const TIssue& issue) {
    Close();
    table_ = std::make_unique<TDbfTable>(issue.Path(TIssueFile::Areas));
    table_->Open();
    NoteFailure();
}

void TAreaHeadings::NoteFailure() {
    // Only the first system failure is kept; later ones leave it as it was.
    if (table_->Status == TDbfStatus::OsError && !failure_) failure_ = table_->Failure();
}

void TAreaHeadings::Close() {
    if (table_ && table_->IsOpen) table_->Close();
    table_.reset();
    known_.clear();
    // The slots point into known_, so they must be emptied together with it.
    recent_ = {};
    failure_ = {};
}

uint32_t TAreaHeadings::Packed(std::string_view code) {
    if (code.size() > 3) return 0;
    // The length plus one goes in the low byte, so an empty code packs to 1 and never to 0; "AB"
    // packs to 0x424103.
    uint32_t packed = static_cast<uint32_t>(code.size()) + 1;
    for (std::size_t i = 0; i < code.size(); ++i)
        packed |= static_cast<uint32_t>(static_cast<uint8_t>(code[i])) << (8 * (i + 1));
    return packed;
}

const TAreaHeading* TAreaHeadings::Find(std::string_view code) {
    // Locate gives up at once when an earlier operation left a status.
    if (!table_ || table_->Status != TDbfStatus::Ok) return nullptr;
    const uint32_t packed = Packed(code);
    // The top 8 bits of the product pick one of 256 slots; two codes on one slot just replace each
    // other.
    TRecent& recent = recent_[(packed * 2654435761u) >> 24];
    // A code longer than 3 bytes packs to 0 and is never cached here, so it always goes to the
    // map.
    if (packed != 0 && recent.code == packed) return *recent.answer ? &**recent.answer : nullptr;
    auto it = known_.find(std::string(code));
    if (it == known_.end()) {
        std::optional<TAreaHeading> heading;
        if (table_->Locate("AREA_C", code)) {
            heading.emplace();
            heading->DESC = Scratch(table_->GetField("DESC"));
            heading->FIDO = Scratch(table_->GetField("FIDO"));
            heading->NARR = Scratch(table_->GetField("NARR"));
        }
        NoteFailure();
        // A miss is stored too, as an empty optional, so the same absent code never scans the
        // table twice.
        it = known_.emplace(std::string(code), std::move(heading)).first;
    }
    // The map's nodes stay where they are as it grows.
    if (packed != 0) recent = {packed, &it->second};
    return it->second ? &*it->second : nullptr;
}
