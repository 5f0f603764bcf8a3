// The fixed tables that name a board's coded fields, in the order the
// criteria dialogs offer them (check box i stands for entry i).
#pragma once

#include <array>
#include <span>
#include <string_view>

struct TCodeEntry {
    std::string_view code;
    std::string_view name;
};

using TCodeTable = std::span<const TCodeEntry>;

extern const std::array<TCodeEntry, 16> SoftwareTable;  // codes of 1, names of at most 20
extern const std::array<TCodeEntry, 5> MailDoorTable;   // codes of 1, names of at most 20
extern const std::array<TCodeEntry, 8> ModemTable;      // codes of at most 4, names of at most 20
extern const std::array<TCodeEntry, 4> NetworkTable;    // codes of 1, names of at most 30
extern const std::array<TCodeEntry, 8> FeatureTable;    // codes of 1, names of at most 30

// January .. December at indexes 0 .. 11; MonthName takes the month's number.
extern const std::array<std::string_view, 12> MonthNames;

// The name of month 1 .. 12; any other number has none (empty text).
std::string_view MonthName(int month);

// The entry a board's SFWARE (only its first character) or BAUD (its first
// four characters, compared whole) names; nullptr for an empty field or an
// unlisted code. The information page and the script formats both name the
// codes through these.
const TCodeEntry* SoftwareEntry(std::string_view code);
const TCodeEntry* ModemEntry(std::string_view code);

// Calls each(entry) for every entry of a table of one-character codes whose
// code stands anywhere in the field (NETS, MAIL, SPECIAL): in the table's
// order, each entry once, unlisted codes left out. A board is found by the
// criteria dialogs' check box of each entry it is called for.
template <class Each>
void ForEachCodeHeld(TCodeTable table, std::string_view field, Each each) {
    for (const TCodeEntry& e : table) {
        for (const char c : field) {
            if (c == e.code[0]) {
                each(e);
                break;
            }
        }
    }
}

// Only the first character is compared; "not listed" when none matches.
std::string_view SoftwareName(std::string_view code);
// The first four characters are compared whole; "not listed" when none matches.
std::string_view ModemName(std::string_view code);
// Only the first character is compared; "not listed" when none matches.
std::string_view MailDoorName(std::string_view code);
// The empty text when the code is not in the table.
std::string_view NetworkName(char code);
std::string_view FeatureName(char code);
