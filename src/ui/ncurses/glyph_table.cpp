/*
 * Fills the table that says how each of the 256 bytes is drawn. With Unicode, each byte is simply
 * its Unicode character. Without it, GlyphWithoutUnicode chooses, taking a character as part of
 * the locale's codeset when wcrtomb encodes it in exactly one byte. A line-drawing choice is then
 * swapped for the first wide character of the matching curses WACS_ cell, flagged altCharset when
 * that cell carries A_ALTCHARSET.
 */
#include "ui/ncurses/glyph_table.h"

#include <curses.h>

#include <climits>
#include <cwchar>

#include "ui/cp437.h"
#include "ui/ncurses/glyph_fallback.h"

namespace ui::term {

namespace {

// Gives the curses wide line-drawing cell for an Acs, or nullptr for None so the caller keeps its
// plain character.
const cchar_t* WideAcs(Acs acs) {
    switch (acs) {
        case Acs::None:
            return nullptr;
        case Acs::HLine:
            return WACS_HLINE;
        case Acs::VLine:
            return WACS_VLINE;
        case Acs::ULCorner:
            return WACS_ULCORNER;
        case Acs::URCorner:
            return WACS_URCORNER;
        case Acs::LLCorner:
            return WACS_LLCORNER;
        case Acs::LRCorner:
            return WACS_LRCORNER;
        case Acs::LTee:
            return WACS_LTEE;
        case Acs::RTee:
            return WACS_RTEE;
        case Acs::BTee:
            return WACS_BTEE;
        case Acs::TTee:
            return WACS_TTEE;
        case Acs::Plus:
            return WACS_PLUS;
        case Acs::CkBoard:
            return WACS_CKBOARD;
        case Acs::Block:
            return WACS_BLOCK;
        case Acs::Bullet:
            return WACS_BULLET;
        case Acs::Diamond:
            return WACS_DIAMOND;
        case Acs::Degree:
            return WACS_DEGREE;
        case Acs::PlMinus:
            return WACS_PLMINUS;
        case Acs::LEqual:
            return WACS_LEQUAL;
        case Acs::GEqual:
            return WACS_GEQUAL;
        case Acs::Pi:
            return WACS_PI;
        case Acs::Sterling:
            return WACS_STERLING;
        case Acs::LArrow:
            return WACS_LARROW;
        case Acs::RArrow:
            return WACS_RARROW;
        case Acs::UArrow:
            return WACS_UARROW;
        case Acs::DArrow:
            return WACS_DARROW;
    }
    // Reached only by a value outside the enum.
    return nullptr;
}

}  // namespace

GlyphTable BuildGlyphTable(bool unicode) {
    GlyphTable glyphs;
    for (int b = 0; b < 256; ++b) {
        Glyph& g = glyphs[b];
        if (unicode) {
            const char32_t c = Cp437ToUnicode(static_cast<uint8_t>(b));
            // Byte 0 is drawn as a blank.
            g = {c == 0 ? L' ' : static_cast<wchar_t>(c), false};
            continue;
        }
        const CodesetGlyph a = GlyphWithoutUnicode(static_cast<uint8_t>(b), [](char32_t c) {
            char buf[MB_LEN_MAX];
            std::mbstate_t state{};
            // A multibyte encoding, or a failure (which returns (size_t)-1), is not exactly 1, so
            // that character falls back.
            return std::wcrtomb(buf, static_cast<wchar_t>(c), &state) == 1;
        });
        // This is what stays when there is no line-drawing cell or getcchar yields nothing.
        g = {static_cast<wchar_t>(a.ch), false};
        if (const cchar_t* w = WideAcs(a.acs)) {
            wchar_t text[CCHARW_MAX + 1] = {};
            attr_t attrs = A_NORMAL;
            short pair = 0;
            // An empty cell keeps the fallback character.
            if (getcchar(w, text, &attrs, &pair, nullptr) == OK && text[0] != 0)
                g = {text[0], (attrs & A_ALTCHARSET) != 0};
        }
    }
    return glyphs;
}

}  // namespace ui::term
