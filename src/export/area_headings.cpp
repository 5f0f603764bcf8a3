#include "export/area_headings.h"

namespace {

std::string Scratch(std::string value) {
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
    if (table_->Status == TDbfStatus::OsError && !failure_) failure_ = table_->Failure();
}

void TAreaHeadings::Close() {
    if (table_ && table_->IsOpen) table_->Close();
    table_.reset();
    known_.clear();
    failure_ = {};
}

const TAreaHeading* TAreaHeadings::Find(std::string_view code) {
    // Locate gives up at once when an earlier operation left a status.
    if (!table_ || table_->Status != TDbfStatus::Ok) return nullptr;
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
        it = known_.emplace(std::string(code), std::move(heading)).first;
    }
    return it->second ? &*it->second : nullptr;
}
