#include "export/board_document.h"

#include <array>
#include <cstdio>

#include "base/ascii.h"
#include "base/cp437.h"
#include "model/board_info.h"
#include "model/board_schema.h"

namespace {

// Blanks and the NULs a record may be filled with.
bool IsPad(char c) {
    return c == ' ' || c == '\0';
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && IsPad(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimEnd(s);
    while (!s.empty() && IsPad(s.front())) s.remove_prefix(1);
    return s;
}

std::string Utf8(std::string_view cp437Text) {
    return cp437::ToUtf8(cp437Text, cp437::Reading::Text);
}

}  // namespace

const std::vector<std::string_view>& DocumentColumns() {
    // The table's columns by their names in lower case, then what a document adds.
    static const std::array<std::string, kBoardColumnCount> lowerNames = [] {
        std::array<std::string, kBoardColumnCount> names;
        for (std::size_t k = 0; k < kBoardColumnCount; ++k) {
            names[k] = kBoardColumns[k].name;
            for (char& c : names[k]) c = ascii::Lower(c);
        }
        return names;
    }();
    static const std::vector<std::string_view> columns = [] {
        std::vector<std::string_view> all(lowerNames.begin(), lowerNames.end());
        all.insert(all.end(), {"area", "blurb", "info"});
        return all;
    }();
    return columns;
}

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AddNote(TBoardDocument& d, const TBoardNote& note) {
    d.change = note.Change;
    if (note.Was.empty() && !note.WasBlurb) return;
    const std::vector<std::string_view>& names = DocumentColumns();
    d.was = "{";
    for (const auto& [column, value] : note.Was) {
        if (d.was.size() > 1) d.was += ',';
        AppendJsonString(d.was, names[column]);
        d.was += ':';
        AppendJsonString(d.was, Utf8(value));
    }
    if (note.WasBlurb) {
        if (d.was.size() > 1) d.was += ',';
        d.was += "\"blurb\":[";
        for (std::size_t i = 0; i < note.WasBlurb->size(); ++i) {
            if (i > 0) d.was += ',';
            AppendJsonString(d.was, Utf8(Trim((*note.WasBlurb)[i])));
        }
        d.was += ']';
    }
    d.was += '}';
}

void TBoardDocuments::Start(const TIssue& issue) {
    areas_.Open(issue);
    blurbs_ = std::make_unique<TBlurbFile>(issue.Path(TIssueFile::Blurbs));
}

void TBoardDocuments::Close() {
    areas_.Close();
    blurbs_.reset();
}

TBoardDocument TBoardDocuments::Of(const TBbsRecord& b) {
    TBoardDocument d;
    const std::vector<std::string_view>& names = DocumentColumns();
    d.fields.reserve(kBoardColumnCount - 1);
    ForEachBoardColumn([&](auto k) {
        constexpr std::size_t K = decltype(k)::value;
        if constexpr (kIsTextColumn<K>) d.fields.push_back({names[K], Utf8(BoardField<K>(b))});
    });
    d.index = static_cast<uint16_t>(b.INDEX);

    // An empty code would find the first area of all, which is not the board's.
    if (!b.AREA_C.empty())
        if (const TAreaHeading* area = areas_.Find(b.AREA_C.view())) d.area = Utf8(area->DESC);

    if (b.INDEX != 0 && blurbs_) {
        const TBlurbRecords records = blurbs_->Read(b.INDEX);
        for (std::size_t k = 0; k < records.count; ++k)
            d.blurb.push_back(Utf8(Trim(records.line[k])));
        while (!d.blurb.empty() && d.blurb.back().empty()) d.blurb.pop_back();
    }

    for (const std::string& line : ComposeBoardInfo(b).lines) {
        const std::string_view row = TrimEnd(line);
        if (!row.empty()) d.info.push_back(Utf8(row));
    }
    return d;
}

TBoardDocument TNotedBoards::Of(TBoardDocuments& documents, const TBbsRecord& board) {
    TBoardDocument d = documents.Of(board);
    if (notes) AddNote(d, notes(next++));
    return d;
}
