/*
 * Checks the code page 437 conversions in both directions: single bytes to Unicode glyphs and
 * back, whole strings to and from UTF-8, and what happens to characters the page has no byte for
 * and to UTF-8 input cut short.
 */
#include "ui/cp437.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(Cp437, EveryGlyphMapsBackToItsByte) {
    // Bytes 0x00 and 0xFF are left out because both are shown as U' ' (see the table below), so a
    // blank cannot map back to both of them.
    for (int b = 1; b < 0xFF; ++b) {
        auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b)));
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b) << "byte " << b;
    }
}

TEST(Cp437, GlyphsOfTheTextModeScreen) {
    struct Case {
        uint8_t byte;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x10, U'\u25BA'},
        {0x1F, U'\u25BC'}, {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0xB1, U'\u2592'},
        {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'},
        {0xFF, U' '},      {'A', U'A'},
    };
    for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, TextBothWays) {
    // Every byte that is not ASCII becomes a multi-byte UTF-8 sequence, while the ASCII letters
    // and blanks pass through unchanged.
    EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB ok \x10"), "╔═╗ ok ►");
    EXPECT_EQ(Utf8ToCp437("╔═╗ ok ►"), "\xC9\xCD\xBB ok \x10");
    EXPECT_EQ(Utf8ToCp437("a€b"), "a?b");        // no euro sign in the page
    EXPECT_EQ(Utf8ToCp437("x\xC3"), "x?");       // cut sequence
    EXPECT_EQ(Utf8ToCp437("\xCE\xB2"), "\xE1");  // beta typed for sharp s
    EXPECT_EQ(Utf8ToCp437("\xC2\xA0"), "\xFF");  // no-break space
    EXPECT_EQ(Cp437ToUtf8("\xFF"), " ");         // shown as a plain blank
    EXPECT_FALSE(UnicodeToCp437(U'\u20AC').has_value());
}

}  // namespace
}  // namespace ui
