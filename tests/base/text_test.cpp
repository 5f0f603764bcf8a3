// The text helpers every layer shares: ASCII letter case, the code page 437
// conversions with their policy for a missing character, fixed columns, the
// printable echo of outside text.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "base/ascii.h"
#include "base/cp437.h"
#include "base/fixed_width.h"
#include "base/letter_case.h"
#include "base/printable.h"

namespace {

TEST(Ascii, FoldsOnlyTheLettersAToZ) {
    EXPECT_TRUE(ascii::SameLetters("BBS.DBF", "bbs.dbf"));
    EXPECT_FALSE(ascii::SameLetters("bbs.dbf", "bbs.dbf "));
    // The upper half's letters (\x80 is C cedilla, \x87 its small form) and
    // the bytes next to A-Z ('@' and '[' beside 'A' and 'Z', '`' and '{'
    // beside 'a' and 'z') are not letters to fold.
    EXPECT_FALSE(ascii::SameLetters("\x80", "\x87"));
    EXPECT_FALSE(ascii::SameLetters("@[", "`{"));
    EXPECT_EQ(ascii::UpperText("caf\x82 az@[`{"), "CAF\x82 AZ@[`{");
}

TEST(LetterCase, FoldsEveryCapitalWhoseSmallLetterThePageHolds) {
    // Against the page's own table: a capital of ASCII or Latin-1 folds to
    // its small letter when the page has that, and every other byte stays.
    for (int b = 0; b < 256; ++b) {
        const char32_t u = cp437::Char(static_cast<uint8_t>(b));
        const bool capital = (u >= U'A' && u <= U'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
        std::optional<uint8_t> small;
        if (capital) small = u < 0x80 ? static_cast<uint8_t>(u + 0x20) : cp437::ByteOf(u + 0x20);
        EXPECT_EQ(letter_case::Fold(static_cast<uint8_t>(b)), small.value_or(b)) << "byte " << b;
    }
}

TEST(LetterCase, FindsTheFoldedNeedle) {
    struct Case {
        const char* text;
        const char* needle;  // folded, as the caller keeps it
        std::size_t at;
    };
    constexpr std::size_t kNo = std::string_view::npos;
    const Case cases[] = {
        {"Iron Circuit BBS", "circuit", 5},
        {"IRON", "iron", 0},
        {"M\x8eRKTE", "m\x84rkte", 0},  // \x8e is the capital of \x84
        {"\x9a"
         "ber",
         "\x81"
         "ber",
         0},
        {"caf\x82", "caf\x82", 0},
        {"CAF\x90", "caf\x82", 0},
        {"\x83", "\x83", 0},          // a small letter without a capital still matches itself
        {"Sigma \xe4", "\xe5", kNo},  // Greek signs do not fold
        {"abc", "abcd", kNo},
        {"ab", "", 0},
        {"aab", "ab", 1},
        {"/x", "/", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(letter_case::FindFolded(c.text, c.needle), c.at) << c.text << " / " << c.needle;
    EXPECT_EQ(letter_case::FoldText("AbC\x8e\x99"), "abc\x84\x94");
}

TEST(Cp437, MissingCharactersFollowThePolicy) {
    struct Case {
        const char* utf8;
        const char* replaced;  // with '?' for a missing character
        bool refused;          // with Refuse
    } cases[] = {
        {"caf\xC3\xA9", "caf\x82", false},  // in the page
        {"a\xE2\x82\xAC"
         "b",
         "a?b", true},                    // the euro sign is not
        {"x\xC3", "x?", true},            // a cut sequence
        {"\xC1\x81", "?", true},          // an overlong 'A'
        {"\x01\x7F", "\x01\x7F", false},  // control codes as themselves
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437::FromUtf8(c.utf8, cp437::Missing::Replace('?')), c.replaced) << c.utf8;
        EXPECT_EQ(!cp437::FromUtf8(c.utf8, cp437::Missing::Refuse()), c.refused) << c.utf8;
    }
}

TEST(Cp437, ARefusalSaysWhereAndWhat) {
    cp437::Refusal r;
    EXPECT_FALSE(
        cp437::FromUtf8("ab\xE2\x82\xAC", cp437::Missing::Refuse(), cp437::TextByteOf, &r));
    EXPECT_EQ(r.at, 2u);
    EXPECT_EQ(r.c, U'\u20AC');
    EXPECT_FALSE(r.malformed);
    EXPECT_FALSE(cp437::FromUtf8("a\xFF", cp437::Missing::Refuse(), cp437::TextByteOf, &r));
    EXPECT_EQ(r.at, 1u);
    EXPECT_TRUE(r.malformed);
}

TEST(Cp437, ToUtf8ReadsBytesAsTextOrAsTheScreenShowsThem) {
    const std::string bytes = "\x01\x82\xFF";
    EXPECT_EQ(cp437::ToUtf8(bytes, cp437::Reading::Text), "\x01\xC3\xA9\xC2\xA0");
    EXPECT_EQ(cp437::ToUtf8(bytes, cp437::Reading::Screen), "\xE2\x98\xBA\xC3\xA9 ");
    // Text in the page comes back as it was.
    const std::string all = [] {
        std::string s;
        for (int b = 0x20; b < 0x100; ++b) s += static_cast<char>(b);
        return s;
    }();
    EXPECT_EQ(cp437::FromUtf8(cp437::ToUtf8(all), cp437::Missing::Refuse()), all);
}

TEST(FixedWidth, CutsOrFillsOnEitherSide) {
    EXPECT_EQ(FixWidth("300", 6, TAlign::Right), "   300");
    EXPECT_EQ(FixWidth("115200", 6, TAlign::Right), "115200");
    EXPECT_EQ(FixWidth("1234567", 6, TAlign::Right), "123456");  // the first bytes stay
    EXPECT_EQ(FixWidth("", 2, TAlign::Right), "  ");
    EXPECT_EQ(FixWidth("ab", 0), "");

    char line[8];
    std::memset(line, '#', sizeof line);
    EXPECT_EQ(WriteFixed(line + 1, "abcdef", 3), line + 4);
    EXPECT_EQ(WriteFixed(line + 4, "x", 3), line + 7);
    EXPECT_EQ(std::string(line, sizeof line), "#abcx  #");
}

// An echoed name cannot work on the terminal, whatever its bytes: every
// control is shown as \xNN, letters stay as they are.
TEST(Printable, ShowsEveryControlByteAndKeepsLetters) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain/dir", "plain/dir"},
        {"a\x1B]2;x\x07", "a\\x1b]2;x\\x07"},
        {std::string("\0\x7F", 2), "\\x00\\x7f"},
        // UTF-8 letters, and the C1 controls in their UTF-8 form.
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xC2\x9B"
         "2J\xC2\x85",
         "\\xc2\\x9b2J\\xc2\\x85"},
        // Not UTF-8 (Latin-1 or code page 437): 0x80-0x9F alone is C1 to a
        // terminal that reads bytes; the bytes from 0xA0 are letters there.
        {"\x9B"
         "2J",
         "\\x9b2J"},
        {"caf\xE9\x85!", "caf\xE9\\x85!"},
        // A character cut short, then a C1 byte.
        {"\xE2\x9B", "\xE2\\x9b"},
        // Overlong and surrogate forms are no characters.
        {"\xC0\x9B", "\xC0\\x9b"},
        {"\xED\xA0\x80", "\xED\xA0\\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(Printable(c.in), c.out) << c.out;
}

}  // namespace
