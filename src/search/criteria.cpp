#include "search/criteria.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "model/board_loader.h"

namespace {

// The checked entries in ascending order, until one matches.
template <typename EntryMatches>
bool AnyChecked(uint16_t choice, TCodeTable table, EntryMatches matches) {
    const std::size_t n = std::min<std::size_t>(table.size(), 16);
    for (std::size_t i = 0; i < n; ++i) {
        if ((choice >> i & 1u) != 0 && matches(table[i].code)) return true;
    }
    return false;
}

// Codes of one character, any of which may stand anywhere in the field. The
// fields are a few bytes long: a loop here costs less than a library call per
// code and board.
bool HoldsCheckedCode(uint16_t choice, TCodeTable table, std::string_view field) {
    return AnyChecked(choice, table, [field](std::string_view code) {
        if (code.empty()) return false;
        for (const char c : field) {
            if (c == code[0]) return true;
        }
        return false;
    });
}

bool EqualsCheckedCode(uint16_t choice, TCodeTable table, std::string_view field) {
    return AnyChecked(choice, table, [field](std::string_view code) {
        if (code.size() != field.size()) return false;
        for (std::size_t i = 0; i < code.size(); ++i) {
            if (code[i] != field[i]) return false;
        }
        return true;
    });
}

const std::array<TCriteria, 5> kCriteria = {{
    {TSearchKind::Modem, ModemTable, 7, ModemMatches, bcBaud},
    {TSearchKind::Software, SoftwareTable, 15, SoftwareMatches, bcSfware},
    {TSearchKind::Network, NetworkTable, 3, NetworkMatches, bcNets},
    {TSearchKind::Mail, MailDoorTable, 4, MailMatches, bcMail},
    {TSearchKind::Feature, FeatureTable, 7, FeatureMatches, bcSpecial},
}};

}  // namespace

bool ModemMatches(uint16_t choice, const TBbsRecord& board) {
    return EqualsCheckedCode(choice, ModemTable, board.BAUD.view());
}

bool SoftwareMatches(uint16_t choice, const TBbsRecord& board) {
    return EqualsCheckedCode(choice, SoftwareTable, board.SFWARE.view());
}

bool NetworkMatches(uint16_t choice, const TBbsRecord& board) {
    return HoldsCheckedCode(choice, NetworkTable, board.NETS.view());
}

bool MailMatches(uint16_t choice, const TBbsRecord& board) {
    return HoldsCheckedCode(choice, MailDoorTable, board.MAIL.view());
}

bool FeatureMatches(uint16_t choice, const TBbsRecord& board) {
    return HoldsCheckedCode(choice, FeatureTable, board.SPECIAL.view());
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
    return CollectMatches(result, candidates, criteria.columns,
                          [&](const TBbsRecord& board) { return criteria.test(choice, board); });
}
