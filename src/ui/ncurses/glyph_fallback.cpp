/*
 * Turns each code page 437 byte into something a terminal without Unicode can show. AsciiFallback
 * tries printable ASCII first, then the kSpecial table for line drawing, shades, arrows and
 * blanks, then the kLatin and kGreekAndSigns strings by offset, and gives '*' for anything left.
 * GlyphWithoutUnicode builds on it: a line-drawing character from AsciiFallback wins, else the
 * byte's Unicode character if the caller's codesetHas accepts it, else AsciiFallback's ASCII
 * character.
 */
#include "ui/ncurses/glyph_fallback.h"

#include "ui/cp437.h"

namespace ui::term {

namespace {

// One special byte: acs names the terminal's own character for it, and ch is the ASCII sign used
// when acs is None or the terminal lacks it.
struct Entry {
    uint8_t byte;
    Acs acs;
    char ch;
};

// Single and double lines alike come from the terminal's single-line set.
// clang-format off
constexpr Entry kSpecial[] = {
    {0x00, Acs::None, ' '},      {0xFF, Acs::None, ' '},
    {0x04, Acs::Diamond, '*'},   {0x07, Acs::Bullet, '.'},   {0xF9, Acs::Bullet, '.'},
    {0xFA, Acs::Bullet, '.'},    {0x10, Acs::RArrow, '>'},   {0x1A, Acs::RArrow, '>'},
    {0x11, Acs::LArrow, '<'},    {0x1B, Acs::LArrow, '<'},   {0x18, Acs::UArrow, '^'},
    {0x1E, Acs::UArrow, '^'},    {0x19, Acs::DArrow, 'v'},   {0x1F, Acs::DArrow, 'v'},
    {0x12, Acs::None, '|'},      {0x1D, Acs::None, '-'},     {0x7F, Acs::None, '^'},
    {0x9C, Acs::Sterling, '#'},
    {0xB0, Acs::CkBoard, '#'},   {0xB1, Acs::CkBoard, '#'},  {0xB2, Acs::CkBoard, '#'},
    {0xB3, Acs::VLine, '|'},     {0xBA, Acs::VLine, '|'},
    {0xB4, Acs::RTee, '+'},      {0xB5, Acs::RTee, '+'},     {0xB6, Acs::RTee, '+'},
    {0xB9, Acs::RTee, '+'},
    {0xB7, Acs::URCorner, '+'},  {0xB8, Acs::URCorner, '+'}, {0xBB, Acs::URCorner, '+'},
    {0xBF, Acs::URCorner, '+'},
    {0xBC, Acs::LRCorner, '+'},  {0xBD, Acs::LRCorner, '+'}, {0xBE, Acs::LRCorner, '+'},
    {0xD9, Acs::LRCorner, '+'},
    {0xC0, Acs::LLCorner, '+'},  {0xC8, Acs::LLCorner, '+'}, {0xD3, Acs::LLCorner, '+'},
    {0xD4, Acs::LLCorner, '+'},
    {0xC1, Acs::BTee, '+'},      {0xCA, Acs::BTee, '+'},     {0xCF, Acs::BTee, '+'},
    {0xD0, Acs::BTee, '+'},
    {0xC2, Acs::TTee, '+'},      {0xCB, Acs::TTee, '+'},     {0xD1, Acs::TTee, '+'},
    {0xD2, Acs::TTee, '+'},
    {0xC3, Acs::LTee, '+'},      {0xC6, Acs::LTee, '+'},     {0xC7, Acs::LTee, '+'},
    {0xCC, Acs::LTee, '+'},
    {0xC4, Acs::HLine, '-'},     {0xCD, Acs::HLine, '-'},
    {0xC5, Acs::Plus, '+'},      {0xCE, Acs::Plus, '+'},     {0xD7, Acs::Plus, '+'},
    {0xD8, Acs::Plus, '+'},
    {0xC9, Acs::ULCorner, '+'},  {0xD5, Acs::ULCorner, '+'}, {0xD6, Acs::ULCorner, '+'},
    {0xDA, Acs::ULCorner, '+'},
    {0xDB, Acs::Block, '#'},     {0xFE, Acs::Block, '#'},
    // Half blocks draw button shadows; without them the shadow's colour remains.
    {0xDC, Acs::None, ' '},      {0xDD, Acs::None, ' '},     {0xDE, Acs::None, ' '},
    {0xDF, Acs::None, ' '},
    {0xE3, Acs::Pi, 'p'},        {0xF1, Acs::PlMinus, '+'},  {0xF2, Acs::GEqual, '>'},
    {0xF3, Acs::LEqual, '<'},    {0xF8, Acs::Degree, 'o'},
};
// clang-format on

// 0x80-0xAF and 0xE0-0xFF otherwise: the nearest ASCII letter or sign.
constexpr char kLatin[] =
    "CueaaaaceeeiiiAA"    // 0x80
    "EaAooouuyOUc#YPf"    // 0x90
    "aiounNao?--?\?!<>";  // 0xA0
// 32 characters for 0xE0-0xFF, indexed by byte - 0xE0, just as kLatin holds 48 for 0x80-0xAF.
constexpr char kGreekAndSigns[] =
    "aBGpSsutFTOd8fen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0

}  // namespace

AsciiGlyph AsciiFallback(uint8_t b) {
    // 0x7F is left out so that kSpecial gives it '^'.
    if (b >= 0x20 && b < 0x7F) return {static_cast<char>(b), Acs::None};
    // The table is searched before the two strings, so its entries override them: 0x9C becomes the
    // sterling sign rather than kLatin's '#', and 0xF9 a bullet.
    for (const Entry& e : kSpecial) {
        if (e.byte == b) return {e.ch, e.acs};
    }
    // 0xB0-0xDF never get here: kSpecial lists each of them.
    if (b >= 0x80 && b < 0xB0) return {kLatin[b - 0x80], Acs::None};
    if (b >= 0xE0) return {kGreekAndSigns[b - 0xE0], Acs::None};
    return {'*', Acs::None};  // the other control-code glyphs: smileys, card suits, notes
}

CodesetGlyph GlyphWithoutUnicode(uint8_t byte, const std::function<bool(char32_t)>& codesetHas) {
    const AsciiGlyph a = AsciiFallback(byte);
    // A line-drawing match is taken even where the codeset has the character; ch keeps the ASCII
    // sign as the table's fallback.
    if (a.acs != Acs::None) return {static_cast<char32_t>(a.ch), a.acs};
    const char32_t c = Cp437ToUnicode(byte);
    // Below 0x80 the ASCII sign already serves; above it a character the codeset lacks falls back,
    // e.g. 0x82 to kLatin's 'e'.
    if (c >= 0x80 && codesetHas(c)) return {c, Acs::None};
    return {static_cast<char32_t>(a.ch), Acs::None};
}

}  // namespace ui::term
