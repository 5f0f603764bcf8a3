/*
 * Checks the fixed code tables and their lookups: each table's codes in a set order, names within
 * their capacities, every entry found by its own code, and what each lookup gives for a code it
 * does not know. Month names are checked the same way, including months outside 1 to 12.
 */
#include "model/code_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The codes of a table in table order: the criteria dialogs tie check box i
// to entry i, so the order is part of the contract.
std::string Codes(TCodeTable table) {
    // Each code is followed by "|", so the joined string shows where one code ends; two-letter
    // modem codes stay distinct from two one-letter codes.
    std::string out;
    for (const TCodeEntry& e : table) out += std::string(e.code) + "|";
    return out;
}

TEST(CodeTables, HoldTheirCodesInOrder) {
    EXPECT_EQ(Codes(SoftwareTable), "P|M|R|O|X|W|B|U|S|F|Y|I|T|Z|E|A|");
    EXPECT_EQ(Codes(MailDoorTable), "Q|R|O|B|U|");
    EXPECT_EQ(Codes(ModemTable), "HS|DS|MN|24|V3|VB|SM|16|");
    EXPECT_EQ(Codes(NetworkTable), "F|I|+|R|");
    // The feature table holds one code that is a single byte above 127, written as an escape.
    EXPECT_EQ(Codes(FeatureTable), "C|\x9F|*|$|T|%|N|G|");
    // The joined string alone cannot tell that entry's length, so this checks that the second
    // entry is exactly that one byte.
    EXPECT_EQ(FeatureTable[1].code, "\x9F");
}

TEST(CodeTables, NamesFitTheirCapacity) {
    // The software, mail door and modem names must fit in 20 characters; the network and feature
    // names must fit in 30.
    for (const TCodeEntry& e : SoftwareTable) EXPECT_LE(e.name.size(), 20u) << e.name;
    for (const TCodeEntry& e : MailDoorTable) EXPECT_LE(e.name.size(), 20u) << e.name;
    for (const TCodeEntry& e : ModemTable) EXPECT_LE(e.name.size(), 20u) << e.name;
    for (const TCodeEntry& e : NetworkTable) EXPECT_LE(e.name.size(), 30u) << e.name;
    for (const TCodeEntry& e : FeatureTable) EXPECT_LE(e.name.size(), 30u) << e.name;
}

// Every entry is found by its own code, which also shows no code repeats
// (a repeated code would give the later entry's name to the earlier).
TEST(CodeTables, EveryEntryIsFoundByItsCode) {
    for (const TCodeEntry& e : SoftwareTable) EXPECT_EQ(SoftwareName(e.code), e.name);
    for (const TCodeEntry& e : MailDoorTable) EXPECT_EQ(MailDoorName(e.code), e.name);
    for (const TCodeEntry& e : ModemTable) EXPECT_EQ(ModemName(e.code), e.name);
    // Network and feature lookups take a single char, so only the code's first byte is passed.
    for (const TCodeEntry& e : NetworkTable) EXPECT_EQ(NetworkName(e.code[0]), e.name);
    for (const TCodeEntry& e : FeatureTable) EXPECT_EQ(FeatureName(e.code[0]), e.name);
}

TEST(CodeTables, LookupsAndTheirFallBacks) {
    struct Case {
        const char* what;
        std::string_view got;
        std::string_view want;
    };
    // Lookups are case-sensitive. Software looks only at the first char ("AX" gives Amiga). Modem
    // needs the whole two-char code ("V32" is not listed). Unknown software, modem and mail codes
    // give "not listed"; unknown network and feature codes give an empty name.
    const Case cases[] = {
        {"software X", SoftwareName("X"), "Maximus"},
        {"software empty", SoftwareName(""), "not listed"},
        {"software x", SoftwareName("x"), "not listed"},
        {"software first char only", SoftwareName("AX"), "Amiga"},
        {"modem V3", ModemName("V3"), "CCITT V.32"},
        {"modem V32 whole", ModemName("V32"), "not listed"},
        {"modem V", ModemName("V"), "not listed"},
        {"modem empty", ModemName(""), "not listed"},
        {"modem 16", ModemName("16"), "HST DS 16.8"},
        {"modem five chars", ModemName("VBxyz"), "not listed"},
        {"modem vb", ModemName("vb"), "not listed"},
        {"mail B", MailDoorName("B"), "Bluewave"},
        {"mail b", MailDoorName("b"), "not listed"},
        {"mail empty", MailDoorName(""), "not listed"},
        {"mail blank", MailDoorName(" "), "not listed"},
        {"network +", NetworkName('+'), "CFCNet (Christian)"},
        {"network Z", NetworkName('Z'), ""},
        {"network f", NetworkName('f'), ""},
        {"network blank", NetworkName(' '), ""},
        {"feature 0x9F", FeatureName('\x9F'), "Free BBS"},
        {"feature *", FeatureName('*'), "Subs or Ratios BBS"},
        {"feature %", FeatureName('%'), "Adult GIFs"},
        {"feature blank", FeatureName(' '), ""},
        {"feature NUL", FeatureName('\0'), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(CodeTables, MonthNames) {
    struct Case {
        int month;
        std::string_view want;
    };
    // Months 0, 13 and -1 fall outside 1 to 12 and give an empty name.
    const Case cases[] = {{1, "January"}, {9, "September"}, {12, "December"},
                          {0, ""},        {13, ""},         {-1, ""}};
    for (const Case& c : cases) EXPECT_EQ(MonthName(c.month), c.want) << c.month;
    EXPECT_EQ(MonthNames.size(), 12u);
}

}  // namespace
