#include "export/board_document.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/ascii.h"
#include "base/backslash_escape.h"
#include "base/cp437.h"
#include "base/utf8.h"
#include "model/board_info.h"
#include "model/board_schema.h"
#include "model/code_tables.h"

namespace {

// Blanks and the NULs a record may be filled with.
bool IsPad(char c) {
    return c == ' ' || c == '\0';
}

std::string_view TrimEnd(std::string_view s) {
    // A blurb record is mostly blank-filled: eight pad bytes at a time first.
    // A byte that is a blank or a NUL is a blank once the blank's bit is set.
    constexpr uint64_t kBlanks = 0x2020202020202020;
    while (s.size() >= 8) {
        uint64_t v;
        std::memcpy(&v, s.data() + s.size() - 8, 8);
        if ((v | kBlanks) != kBlanks) break;
        s.remove_suffix(8);
    }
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

// What one code page 437 byte becomes in a format: its UTF-8, or its escape.
// Eight bytes in all, so that an entry is copied whole and the length then
// says how much of it counts.
struct TEscaped {
    char bytes[7];
    uint8_t size;
};
static_assert(sizeof(TEscaped) == 8);
using TEscapeTable = std::array<TEscaped, 256>;

// The most one byte becomes: "\u001b".
constexpr std::size_t kMaxEscape = 6;

TEscaped Entry(std::string_view text) {
    TEscaped e{};
    std::memcpy(e.bytes, text.data(), text.size());
    e.size = static_cast<uint8_t>(text.size());
    return e;
}

// The byte's character in UTF-8, as the text reading of the page has it.
TEscaped AsUtf8(uint8_t byte) {
    std::string s;
    utf8::Append(s, cp437::Char(byte));
    return Entry(s);
}

const TEscapeTable kJsonBytes = [] {
    TEscapeTable t{};
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        switch (byte) {
            case '"':
                t[b] = Entry("\\\"");
                break;
            case '\\':
                t[b] = Entry("\\\\");
                break;
            case '\n':
                t[b] = Entry("\\n");
                break;
            case '\r':
                t[b] = Entry("\\r");
                break;
            case '\t':
                t[b] = Entry("\\t");
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", b);
                    t[b] = Entry(escape);
                } else {
                    t[b] = AsUtf8(byte);
                }
        }
    }
    return t;
}();

const TEscapeTable kTsvBytes = [] {
    TEscapeTable t{};
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        if (NeedsBackslashEscape(byte)) {
            char escape[4];
            t[b] = Entry(std::string_view(escape, BackslashEscape(byte, escape)));
        } else {
            t[b] = AsUtf8(byte);
        }
    }
    return t;
}();

// Whether none of eight bytes needs more than to be copied in either format:
// all of them printable ASCII other than the quote and the backslash.
inline bool AllPlain(uint64_t v) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHigh = 0x8080808080808080;
    const auto hasZero = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
    const uint64_t special = (v & kHigh) | ((v - kOnes * 0x20) & ~v & kHigh) |
                             hasZero(v ^ (kOnes * '"')) | hasZero(v ^ (kOnes * '\\')) |
                             hasZero(v ^ (kOnes * 0x7F));
    return special == 0;
}

// Needs room for kMaxEscape bytes per byte of the text, and 8 more. Most text
// is plain ASCII, which goes eight bytes at a time.
// Inlined into each place it is called from: it runs some forty times a board.
[[gnu::always_inline]] inline char* PutConverted(char* p, std::string_view cp437Text,
                                                 const TEscapeTable& table) {
    const char* q = cp437Text.data();
    const char* const end = q + cp437Text.size();
    const auto convert = [&p, &table](const char* from, const char* to) {
        for (; from < to; ++from) {
            const TEscaped& e = table[static_cast<uint8_t>(*from)];
            std::memcpy(p, &e, sizeof e);
            p += e.size;
        }
    };
    if (end - q < 8) {
        convert(q, end);
        return p;
    }
    while (end - q >= 8) {
        if (end - q >= 16) {
            uint64_t a;
            uint64_t b;
            std::memcpy(&a, q, 8);
            std::memcpy(&b, q + 8, 8);
            if (AllPlain(a) && AllPlain(b)) {
                std::memcpy(p, q, 16);
                p += 16;
                q += 16;
                continue;
            }
        }
        uint64_t v;
        std::memcpy(&v, q, 8);
        if (AllPlain(v)) {
            std::memcpy(p, q, 8);
            p += 8;
        } else {
            convert(q, q + 8);
        }
        q += 8;
    }
    if (q == end) return p;
    // The last few bytes: when the last eight are all plain, the ones before
    // these few were copied as they are, so the eight go again on top of them.
    uint64_t v;
    std::memcpy(&v, end - 8, 8);
    if (AllPlain(v)) {
        const std::size_t rest = static_cast<std::size_t>(end - q);
        std::memcpy(p + rest - 8, end - 8, 8);
        return p + rest;
    }
    convert(q, end);
    return p;
}

inline char* Put(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

char* PutNumber(char* p, unsigned n) {
    char digits[10];
    std::size_t k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (k > 0) *p++ = digits[--k];
    return p;
}

// A JSON key with what comes before it ("{" before the first, "," before the
// rest) and the colon, in a fixed room that is copied whole (the longest,
// ,"mail_doors":, takes 14).
struct TKey {
    char text[16];
    std::size_t size;
};

const std::vector<TKey> kJsonKeys = [] {
    std::vector<TKey> keys;
    for (const std::string_view name : DocumentColumns()) {
        const std::string text = (keys.empty() ? "{\"" : ",\"") + std::string(name) + "\":";
        TKey key{};
        std::memcpy(key.text, text.data(), std::min(text.size(), sizeof key.text));
        key.size = text.size();
        keys.push_back(key);
    }
    return keys;
}();

// How each format spells the parts of a document. A key comes before every
// value (the first one opens the object); a list's items are texts.
struct TJsonStyle {
    static constexpr const TEscapeTable& kBytes = kJsonBytes;
    static char* Key(char* p, std::size_t column) {
        const TKey& key = kJsonKeys[column];
        std::memcpy(p, key.text, sizeof key.text);
        return p + key.size;
    }
    static char* Text(char* p, std::string_view cp437Text) {
        *p++ = '"';
        p = PutConverted(p, cp437Text, kBytes);
        *p++ = '"';
        return p;
    }
    static char* OpenList(char* p) {
        *p++ = '[';
        return p;
    }
    static char* Item(char* p, bool first, std::string_view cp437Text) {
        if (!first) *p++ = ',';
        return Text(p, cp437Text);
    }
    static char* CloseList(char* p) {
        *p++ = ']';
        return p;
    }
};

struct TTsvStyle {
    static constexpr const TEscapeTable& kBytes = kTsvBytes;
    static char* Key(char* p, std::size_t column) {
        if (column > 0) *p++ = '\t';
        return p;
    }
    static char* Text(char* p, std::string_view cp437Text) {
        return PutConverted(p, cp437Text, kBytes);
    }
    static char* OpenList(char* p) { return p; }
    // Each item after the first on a line of its own, the line end escaped.
    static char* Item(char* p, bool first, std::string_view cp437Text) {
        if (!first) p = Put(p, "\\n");
        return Text(p, cp437Text);
    }
    static char* CloseList(char* p) { return p; }
};

// The columns a document adds after the table's, by position.
enum : std::size_t {
    kDocArea = kBoardColumnCount,
    kDocBlurb,
    kDocInfo,
    kDocModem,
    kDocSoftware,
    kDocNetworks,
    kDocMailDoors,
    kDocFeatures,
};

// The most any key with its punctuation takes.
constexpr std::size_t kKeyRoom = 16;
// The most the text columns, the index, the area and the blurb take.
constexpr std::size_t kHeadRoom = [] {
    std::size_t text = 0;
    for (const TBoardColumn& c : kBoardColumns) text += c.width;
    text += kAreaHeadingCapacity + kBlurbLines * kBlurbWidth;
    const std::size_t items = kBoardColumnCount + 1 + kBlurbLines;
    return text * kMaxEscape + items * (kKeyRoom + 4) + 8;
}();
// The most the names of the codes take: every entry of every table, each
// name of at most 30 characters.
constexpr std::size_t kNamesRoom = [] {
    const std::size_t items =
        std::tuple_size_v<decltype(SoftwareTable)> + std::tuple_size_v<decltype(ModemTable)> +
        std::tuple_size_v<decltype(NetworkTable)> + std::tuple_size_v<decltype(MailDoorTable)> +
        std::tuple_size_v<decltype(FeatureTable)>;
    return items * (30 * kMaxEscape + 4) + 5 * (kKeyRoom + 4) + 8;
}();
// One line of the information page: at most 255 characters.
constexpr std::size_t kInfoLineRoom = 255 * kMaxEscape + 16;

// The information page's non-blank rows without their trailing blanks, each
// put into the file as one item of the "info" list.
template <class Style>
class TInfoItems final : public TInfoLineSink {
  public:
    explicit TInfoItems(TExportFile& f) : f_(f) {}
    void Line(std::string_view line) override {
        const std::string_view row = TrimEnd(line);
        if (row.empty()) return;
        char* p = f_.Reserve(kInfoLineRoom);
        if (p == nullptr) return;
        f_.Commit(Style::Item(p, first_, row));
        first_ = false;
    }

  private:
    TExportFile& f_;
    bool first_ = true;
};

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
        all.insert(all.end(), {"area", "blurb", "info", "modem", "software", "networks",
                               "mail_doors", "features"});
        return all;
    }();
    return columns;
}

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        const auto byte = static_cast<uint8_t>(c);
        // Bytes of UTF-8 beyond ASCII pass as they are.
        if (byte >= 0x80) {
            out += c;
        } else {
            const TEscaped& e = kJsonBytes[byte];
            out.append(e.bytes, e.size);
        }
    }
    out += '"';
}

std::string NoteWasJson(const TBoardNote& note) {
    if (note.Was.empty() && !note.WasBlurb) return {};
    const std::vector<std::string_view>& names = DocumentColumns();
    std::string was = "{";
    for (const auto& [column, value] : note.Was) {
        if (was.size() > 1) was += ',';
        AppendJsonString(was, names[column]);
        was += ':';
        AppendJsonString(was, Utf8(value));
    }
    if (note.WasBlurb) {
        if (was.size() > 1) was += ',';
        was += "\"blurb\":[";
        for (std::size_t i = 0; i < note.WasBlurb->size(); ++i) {
            if (i > 0) was += ',';
            AppendJsonString(was, Utf8(Trim((*note.WasBlurb)[i])));
        }
        was += ']';
    }
    was += '}';
    return was;
}

void TBoardDocuments::Start(const TIssue& issue) {
    areas_.Open(issue);
    blurbs_ = std::make_unique<TBlurbFile>(issue.Path(TIssueFile::Blurbs));
    blurbReads_ = 0;
    trimmed_.clear();
    nextNote_ = 0;
}

void TBoardDocuments::Close() {
    areas_.Close();
    blurbs_.reset();
    trimmed_.clear();
}

std::string_view TBoardDocuments::AreaOf(const TBbsRecord& b) {
    // An empty code would find the first area of all, which is not the board's.
    if (b.AREA_C.empty()) return {};
    const TAreaHeading* area = areas_.Find(b.AREA_C.view());
    return area != nullptr ? std::string_view(area->DESC) : std::string_view();
}

std::size_t TBoardDocuments::BlurbLines(const TBbsRecord& b, TBlurbLines& lines) {
    if (b.INDEX == 0 || !blurbs_) return 0;
    // A 16-bit INDEX reaches at most 4.6 MB of the file: once a list has
    // asked for more than a few blurbs, the whole of that is read at once
    // rather than a seek and a read per board, and each record trimmed once.
    constexpr std::size_t kReadsBeforeLoading = 64;
    if (++blurbReads_ == kReadsBeforeLoading) {
        blurbs_->LoadAll();
        trimmed_.resize(blurbs_->RecordCount());
        for (std::size_t r = 0; r < trimmed_.size(); ++r) {
            const std::string_view record = blurbs_->Record(r);
            const std::string_view text = Trim(record);
            trimmed_[r] = {static_cast<uint8_t>(text.data() - record.data()),
                           static_cast<uint8_t>(text.size())};
        }
    }
    std::size_t count = 0;
    if (blurbReads_ >= kReadsBeforeLoading) {
        const std::size_t first = static_cast<uint16_t>(b.INDEX);
        count = std::min(kBlurbLines, trimmed_.size() - std::min(first, trimmed_.size()));
        for (std::size_t k = 0; k < count; ++k) {
            const TTrimmed t = trimmed_[first + k];
            lines[k] = blurbs_->Record(first + k).substr(t.from, t.size);
        }
    } else {
        const TBlurbRecords records = blurbs_->Read(b.INDEX);
        count = records.count;
        for (std::size_t k = 0; k < count; ++k) lines[k] = Trim(records.line[k]);
    }
    // Empty lines at the end are left out.
    while (count > 0 && lines[count - 1].empty()) --count;
    return count;
}

template <class Style>
void TBoardDocuments::PutBoard(TExportFile& f, const TBbsRecord& b, const TBoardNote* note) {
    char* p = f.Reserve(kHeadRoom);
    if (p == nullptr) return;
    ForEachBoardColumn([&](auto k) {
        constexpr std::size_t K = decltype(k)::value;
        p = Style::Key(p, K);
        if constexpr (kIsTextColumn<K>)
            p = Style::Text(p, BoardField<K>(b).view());
        else
            // The record the blurb starts at, read as the unsigned number the
            // blurb file is addressed with, so that 32770 stays 32770.
            p = PutNumber(p, static_cast<uint16_t>(BoardField<K>(b)));
    });
    p = Style::Key(p, kDocArea);
    p = Style::Text(p, AreaOf(b));

    // The blurb's records without their surrounding blanks, trailing empty
    // ones left out.
    TBlurbLines blurb;
    std::size_t lines = 0;
    if (note != nullptr && note->Blurb) {
        lines = std::min(note->Blurb->size(), kBlurbLines);
        for (std::size_t k = 0; k < lines; ++k) blurb[k] = Trim((*note->Blurb)[k]);
        while (lines > 0 && blurb[lines - 1].empty()) --lines;
    } else {
        lines = BlurbLines(b, blurb);
    }
    p = Style::Key(p, kDocBlurb);
    p = Style::OpenList(p);
    for (std::size_t k = 0; k < lines; ++k) p = Style::Item(p, k == 0, blurb[k]);
    p = Style::CloseList(p);

    p = Style::Key(p, kDocInfo);
    p = Style::OpenList(p);
    f.Commit(p);
    TInfoItems<Style> info(f);
    ComposeInfoLines(b, info);

    p = f.Reserve(kNamesRoom);
    if (p == nullptr) return;
    p = Style::CloseList(p);
    // The names the information page gives the codes; an unlisted or empty
    // code has none.
    const TCodeEntry* modem = ModemEntry(b.BAUD.view());
    p = Style::Key(p, kDocModem);
    p = Style::Text(p, modem != nullptr ? modem->name : std::string_view());
    const TCodeEntry* software = SoftwareEntry(b.SFWARE.view());
    p = Style::Key(p, kDocSoftware);
    p = Style::Text(p, software != nullptr ? software->name : std::string_view());
    const auto names = [&](std::size_t column, TCodeTable table, std::string_view field) {
        p = Style::Key(p, column);
        p = Style::OpenList(p);
        bool first = true;
        ForEachCodeHeld(table, field, [&](const TCodeEntry& e) {
            p = Style::Item(p, first, e.name);
            first = false;
        });
        p = Style::CloseList(p);
    };
    names(kDocNetworks, NetworkTable, b.NETS.view());
    names(kDocMailDoors, MailDoorTable, b.MAIL.view());
    names(kDocFeatures, FeatureTable, b.SPECIAL.view());
    f.Commit(p);
}

namespace {

// A text already in UTF-8 (a note's), escaped as the TSV escapes every value.
void PutTsvEscaped(TExportFile& f, std::string_view s) {
    for (char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        if (!NeedsBackslashEscape(byte)) {
            f.Put(c);
            continue;
        }
        char escape[4];
        f.Put(std::string_view(escape, BackslashEscape(byte, escape)));
    }
}

}  // namespace

void TBoardDocuments::Put(TExportFile& f, const TBbsRecord& board) {
    const bool json = style_ == TDocumentStyle::Json;
    std::optional<TBoardNote> noted;
    if (notes_) noted = notes_(nextNote_++);
    const TBoardNote* note = noted ? &*noted : nullptr;
    if (json)
        PutBoard<TJsonStyle>(f, board, note);
    else
        PutBoard<TTsvStyle>(f, board, note);
    if (note != nullptr) {
        const std::string was = NoteWasJson(*note);
        if (json) {
            if (!note->Change.empty()) {
                std::string change;
                AppendJsonString(change, note->Change);
                f.Put(",\"change\":");
                f.Put(change);
            }
            if (!was.empty()) {
                f.Put(",\"was\":");
                f.Put(was);
            }
        } else {
            f.Put('\t');
            PutTsvEscaped(f, note->Change);
            f.Put('\t');
            PutTsvEscaped(f, was);
        }
    }
    if (json) f.Put('}');
}
