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

// Only the first character is compared; "not listed" when none matches.
std::string_view SoftwareName(std::string_view code);
// The first four characters are compared whole; "not listed" when none matches.
std::string_view ModemName(std::string_view code);
// Only the first character is compared; "not listed" when none matches.
std::string_view MailDoorName(std::string_view code);
// The empty text when the code is not in the table.
std::string_view NetworkName(char code);
std::string_view FeatureName(char code);
