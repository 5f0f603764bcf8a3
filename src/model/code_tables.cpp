/*
 * Holds the fixed code tables and turns a board's coded fields into display names. Each table of
 * one-character codes gets a TByteCodes index, built during static initialization, that maps a
 * byte straight to its entry. The modem table, whose codes run up to four characters, is searched
 * entry by entry instead. The name functions fall back to "not listed" (software, modem, mail
 * door) or to empty text (network, feature) when a code has no entry.
 */
#include "model/code_tables.h"

#include <cstdint>

const std::array<TCodeEntry, 16> SoftwareTable = {{
    {"P", "PCBoard"},
    {"M", "MajorBBS"},
    {"R", "Remote Access"},
    {"O", "Opus"},
    {"X", "Maximus"},
    {"W", "Wildcat"},
    {"B", "TPBoard"},
    {"U", "UltraBBS"},
    {"S", "RBBS"},
    {"F", "Unix"},
    {"Y", "Premium Exe"},
    {"I", "Tri BBS"},
    {"T", "TBBS"},
    {"Z", "Osiris SE"},
    {"E", "Ezcom"},
    {"A", "Amiga"},
}};

const std::array<TCodeEntry, 5> MailDoorTable = {{
    {"Q", "QWK"},
    {"R", "RAX"},
    {"O", "Silver Express"},
    {"B", "Bluewave"},
    {"U", "Megamail"},
}};

const std::array<TCodeEntry, 8> ModemTable = {{
    {"HS", "US Robotics HST"},
    {"DS", "USR Dual Standard"},
    {"MN", "2400 MNP 5"},
    {"24", "Generic 2400"},
    {"V3", "CCITT V.32"},
    {"VB", "CCITT V.32bis"},
    {"SM", "SpeedModem"},
    {"16", "HST DS 16.8"},
}};

const std::array<TCodeEntry, 4> NetworkTable = {{
    {"F", "Fidonet"},
    {"I", "ILink"},
    {"+", "CFCNet (Christian)"},
    {"R", "RsaNET"},
}};

const std::array<TCodeEntry, 8> FeatureTable = {{
    {"C", "Online CD"},
    {"\x9F", "Free BBS"},  // the code-page-437 florin sign
    {"*", "Subs or Ratios BBS"},
    {"$", "Subscription BBS"},
    {"T", "Overseas Tapes"},
    {"%", "Adult GIFs"},
    {"N", "New BBS"},
    {"G", "Changed BBS"},
}};

const std::array<std::string_view, 12> MonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

namespace {

// The fallback for the software, modem and mail-door names; network and feature names fall back to
// empty text instead.
constexpr std::string_view kNotListed = "not listed";

// Codes are a few bytes: compared here byte by byte rather than through a
// library call, since a whole-table export looks up several per board.
bool SameCode(std::string_view a, std::string_view b) {
    // The sizes are compared first, so "V" never matches "V3" on its first byte alone.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// A linear scan in table order that returns the first matching entry, or nullptr when none
// matches.
const TCodeEntry* Find(TCodeTable table, std::string_view code) {
    for (const TCodeEntry& e : table) {
        if (SameCode(e.code, code)) return &e;
    }
    return nullptr;
}

// A table of one-character codes by byte: each byte's entry, or nullptr. A
// whole-table export names several codes per board.
class TByteCodes {
  public:
    explicit TByteCodes(TCodeTable table) {
        for (const TCodeEntry& e : table) {
            const auto byte = static_cast<uint8_t>(e.code[0]);
            // When two entries share a first byte, the earlier one keeps the slot. Every code in
            // the tables here is non-empty, so code[0] is always a real byte.
            if (entry_[byte] == nullptr) entry_[byte] = &e;
        }
    }
    // The cast to uint8_t sends a byte above 0x7F to slots 128..255; a plain signed char would
    // give a negative index.
    const TCodeEntry* operator[](char code) const { return entry_[static_cast<uint8_t>(code)]; }

  private:
    std::array<const TCodeEntry*, 256> entry_{};
};

// After the tables they index, in this file: built once they are there.
const TByteCodes kSoftwareCodes(SoftwareTable);
const TByteCodes kMailDoorCodes(MailDoorTable);
const TByteCodes kNetworkCodes(NetworkTable);
const TByteCodes kFeatureCodes(FeatureTable);

std::string_view NameOr(const TCodeEntry* e, std::string_view fallBack) {
    return e != nullptr ? e->name : fallBack;
}

}  // namespace

std::string_view MonthName(int month) {
    // Month 0, 13 or any other number outside the range gets an empty view and never reaches the
    // array.
    if (month < 1 || month > 12) return {};
    // Month 3 reads index 2, which is "March".
    return MonthNames[static_cast<std::size_t>(month - 1)];
}

const TCodeEntry* SoftwareEntry(std::string_view code) {
    if (code.empty()) return nullptr;
    // Only the first byte counts, so "PX" is looked up as 'P'.
    return kSoftwareCodes[code[0]];
}

const TCodeEntry* ModemEntry(std::string_view code) {
    if (code.empty()) return nullptr;
    // At most four characters are compared, and the comparison is whole: "VB" matches its entry,
    // while "VB14" matches nothing.
    return Find(ModemTable, code.substr(0, 4));
}

std::string_view SoftwareName(std::string_view code) {
    return NameOr(SoftwareEntry(code), kNotListed);
}

std::string_view ModemName(std::string_view code) {
    return NameOr(ModemEntry(code), kNotListed);
}

std::string_view MailDoorName(std::string_view code) {
    // An empty field is answered here, before code[0] would read past its end.
    if (code.empty()) return kNotListed;
    return NameOr(kMailDoorCodes[code[0]], kNotListed);
}

std::string_view NetworkName(char code) {
    return NameOr(kNetworkCodes[code], {});
}

std::string_view FeatureName(char code) {
    return NameOr(kFeatureCodes[code], {});
}
