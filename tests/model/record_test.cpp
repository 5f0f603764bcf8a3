#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/ascii.h"
#include "model/bbs_record.h"

namespace {

using namespace std::string_literals;

TEST(ParseIndex, ConvertsTheIndexColumn) {
    struct Case {
        std::string_view text;
        int16_t want;
    };
    const Case cases[] = {
        {"120", 120},       {"  120", 120},  // right-aligned numeric column
        {"0", 0},           {"", 0},
        {"     ", 0},  // blanks only: no digits
        {"12a", 0},    // any other character spoils the whole value
        {"a12", 0},         {"1 2", 0},
        {"12 ", 0},  // the reader strips trailing blanks; a raw one is a stray byte
        {"$1F", 31},        {"$1f", 31},
        {" $ff", 255},                  // blanks before the hex mark are skipped too
        {"$", 0},                       // the mark without digits
        {"$G", 0},          {"1F", 0},  // hex digits need the mark
        {"-1", -1},         {"+5", 5},
        {"-$10", -16},      {"-", 0},
        {"+", 0},           {"--1", 0},
        {"- 1", 0},         {"32767", 32767},
        {"32768", -32768},  // the low 16 bits as a signed number
        {"65535", -1},      {"65536", 0},
        {"70000", 4464},  // 70000 - 65536
        {"-70000", -4464},  {"$FFFF", -1},
        {"$12345", 0x2345}, {"99999999999", static_cast<int16_t>(99999999999LL & 0xFFFF)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseIndex(c.text), c.want) << '"' << c.text << '"';
    }
}

TEST(CompareNames, OrdersUnsignedBytesThenLength) {
    struct Case {
        std::string a;
        std::string b;
        int want;
    };
    const Case cases[] = {
        {"Alpha", "Alpha", 0},
        {"", "", 0},
        {"Alpha", "alpha", -1},      // capitals before small letters
        {"Alpha", "Alpha BBS", -1},  // a prefix sorts first
        {"Alpha BBS", "alpha", -1},
        {"9 Lives", "Alpha", -1},  // digits before letters
        {" Zeta", "!Alpha", -1},   // a leading blank before everything printable
        {"", "A", -1},
        {"Zulu", "\x80rger", -1},  // bytes above 127 sort after ASCII
        {"\xE0lpha", "\x9F", 1},
        {"ab\0c"s, "ab"s, 1},  // an inner NUL is a byte like any other
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareNames(c.a, c.b), c.want) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareNames(c.b, c.a), -c.want) << c.b << " vs " << c.a;
        TBbsRecord a, b;
        a.NAME = c.a;
        b.NAME = c.b;
        EXPECT_EQ(CompareBoardNames(a, b), c.want) << c.a << " vs " << c.b;
    }
}

TEST(FixWidth, CutsOrFillsToTheExactWidth) {
    struct Case {
        std::string_view text;
        std::size_t w;
        std::string_view want;
    };
    const Case cases[] = {
        {"ABCDEF", 4, "ABCD"}, {"AB", 4, "AB  "},     {"ABCD", 4, "ABCD"}, {"ABC", 0, ""},
        {"", 3, "   "},        {"  x ", 6, "  x   "},  // blanks already there are kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixWidth(c.text, c.w), c.want) << '"' << c.text << "\" to " << c.w;
    }
    EXPECT_EQ(FixWidth("A", 255), "A" + std::string(254, ' '));
}

TEST(UpperText, RaisesOnlyAsciiLetters) {
    struct Case {
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"abc 1z", "ABC 1Z"},
        {"", ""},
        {"MiXeD-Case_09", "MIXED-CASE_09"},
        {"`{@[", "`{@["},                          // the neighbours of the letter ranges
        {"\x87\x81\xA4\xE1", "\x87\x81\xA4\xE1"},  // letters of the upper half stay
        {"a\0b"s, "A\0B"s},
    };
    for (const Case& c : cases) EXPECT_EQ(ascii::UpperText(c.text), c.want);
}

TEST(BoardRecord, FieldsCutToTheirCapacityAndCopyWhole) {
    TBbsRecord a;
    EXPECT_TRUE(a.NAME.empty());
    EXPECT_EQ(a.INDEX, 0);

    a.NAME = std::string(40, 'N');
    a.SFWARE = "XYZ";
    a.SYSOP = "";
    a.INDEX = 77;
    EXPECT_EQ(a.NAME.view(), std::string(30, 'N'));
    EXPECT_EQ(a.SFWARE.view(), "X");
    EXPECT_TRUE(a.SYSOP.empty());

    TBbsRecord b = a;
    b.NAME = "Other";
    EXPECT_EQ(a.NAME.view(), std::string(30, 'N'));
    EXPECT_EQ(b.SFWARE.view(), "X");
    EXPECT_EQ(b.INDEX, 77);
}

}  // namespace
