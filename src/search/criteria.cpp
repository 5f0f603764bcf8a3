#include "search/criteria.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "model/board_loader.h"

namespace {

// The codes a choice checks, gathered once, so that a search over many
// boards does not walk the code table for each.
class TCheckedCodes {
  public:
    TCheckedCodes(uint16_t choice, TCodeTable table) {
        const std::size_t n = std::min<std::size_t>(table.size(), 16);
        for (std::size_t i = 0; i < n; ++i) {
            if ((choice >> i & 1u) == 0) continue;
            const std::string_view code = table[i].code;
            codes_[count_++] = code;
            if (!code.empty()) firstBytes_[static_cast<unsigned char>(code[0])] = true;
        }
    }

    // Codes of one character, any of which may stand anywhere in the field.
    // The fields are a few bytes long: a loop here costs less than a library
    // call.
    bool HeldIn(std::string_view field) const {
        for (const char c : field) {
            if (firstBytes_[static_cast<unsigned char>(c)]) return true;
        }
        return false;
    }

    // The field is a checked code exactly.
    bool Equals(std::string_view field) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (codes_[i] == field) return true;
        }
        return false;
    }

  private:
    std::array<bool, 256> firstBytes_{};
    std::array<std::string_view, 16> codes_{};
    std::size_t count_ = 0;
};

// The test of one coded field: the whole field one code, or a code held in it.
template <auto Field, bool Whole>
bool Passes(const TCheckedCodes& codes, const TBbsRecord& board) {
    const std::string_view field = (board.*Field).view();
    return Whole ? codes.Equals(field) : codes.HeldIn(field);
}

template <auto Field, bool Whole>
bool Matches(uint16_t choice, TCodeTable table, const TBbsRecord& board) {
    return Passes<Field, Whole>(TCheckedCodes(choice, table), board);
}

template <auto Field, bool Whole>
TSearchEnd Search(uint16_t choice, TCodeTable table, TCandidates& candidates,
                  std::optional<TBbsCollection>& result) {
    const TCheckedCodes codes(choice, table);
    return CollectPassing(result, candidates, [&codes](const TBbsRecord& board) {
        return Passes<Field, Whole>(codes, board);
    });
}

const std::array<TCriteria, 5> kCriteria = {{
    {TSearchKind::Modem, ModemTable, 7, ModemMatches, bcBaud, Search<&TBbsRecord::BAUD, true>},
    {TSearchKind::Software, SoftwareTable, 15, SoftwareMatches, bcSfware,
     Search<&TBbsRecord::SFWARE, true>},
    {TSearchKind::Network, NetworkTable, 3, NetworkMatches, bcNets,
     Search<&TBbsRecord::NETS, false>},
    {TSearchKind::Mail, MailDoorTable, 4, MailMatches, bcMail, Search<&TBbsRecord::MAIL, false>},
    {TSearchKind::Feature, FeatureTable, 7, FeatureMatches, bcSpecial,
     Search<&TBbsRecord::SPECIAL, false>},
}};

}  // namespace

bool ModemMatches(uint16_t choice, const TBbsRecord& board) {
    return Matches<&TBbsRecord::BAUD, true>(choice, ModemTable, board);
}

bool SoftwareMatches(uint16_t choice, const TBbsRecord& board) {
    return Matches<&TBbsRecord::SFWARE, true>(choice, SoftwareTable, board);
}

bool NetworkMatches(uint16_t choice, const TBbsRecord& board) {
    return Matches<&TBbsRecord::NETS, false>(choice, NetworkTable, board);
}

bool MailMatches(uint16_t choice, const TBbsRecord& board) {
    return Matches<&TBbsRecord::MAIL, false>(choice, MailDoorTable, board);
}

bool FeatureMatches(uint16_t choice, const TBbsRecord& board) {
    return Matches<&TBbsRecord::SPECIAL, false>(choice, FeatureTable, board);
}

const TCriteria* CriteriaFor(TSearchKind kind) {
    for (const TCriteria& c : kCriteria) {
        if (c.kind == kind) return &c;
    }
    return nullptr;
}

TCriteriaItems BuildCriteriaItems(TCodeTable table) {
    TCriteriaItems items;
    for (const TCodeEntry& e : table) {
        items.names.emplace_back(e.name);
        items.longest = std::max(items.longest, static_cast<int>(e.name.size()));
    }
    return items;
}

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// The entry an item names: a code wins over a name, so that a code that
// happens to spell some name still means its own entry.
std::optional<std::size_t> EntryOf(TCodeTable table, std::string_view item) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].code == item) return i;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (SameName(table[i].name, item)) return i;
    return std::nullopt;
}

}  // namespace

std::optional<uint16_t> ChoiceOf(TCodeTable table, const std::vector<std::string>& items,
                                 std::string* wrong) {
    uint16_t choice = 0;
    for (const std::string& item : items) {
        const std::optional<std::size_t> entry = EntryOf(table, item);
        if (!entry || *entry >= 16) {
            if (wrong) *wrong = item;
            return std::nullopt;
        }
        choice = static_cast<uint16_t>(choice | 1u << *entry);
    }
    if (choice == 0) {
        if (wrong) wrong->clear();
        return std::nullopt;
    }
    return choice;
}

TSearchEnd SearchCriteria(const TCriteria& criteria, uint16_t choice, TCandidates& candidates,
                          std::optional<TBbsCollection>& result) {
    return criteria.search(choice, criteria.table, candidates, result);
}
