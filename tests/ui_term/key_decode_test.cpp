/*
 * Checks the pure key decoding that turns curses input into the UI's key events: single characters
 * and key codes through DecodeKey, the choice after a lone ESC through DecideEscape, raw escape
 * sequences the terminal description lacks through SequenceComplete and DecodeSequence, and the
 * table of run-time key codes built by LookupExtendedKeys. Every test is table driven, and
 * DecodeKey and DecideEscape take the same ExtendedKeys map, so one sample map serves both.
 */
#include "ui/ncurses/key_decode.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace ui::term {
namespace {

// The flag false marks a character read as text; Code sets it for numbers that are curses key
// codes such as KEY_HOME, since the two ranges can overlap.
RawKey Ch(uint32_t c) {
    return {false, c};
}
RawKey Code(int code) {
    return {true, static_cast<uint32_t>(code)};
}
// Expected results for plain keys: kind Key, no character byte, and the given modifier bits; Char_
// puts the code page byte in the second field instead.
Decoded Key_(Key k, uint8_t mods = 0) {
    return {RawKind::Key, {k, 0, mods}};
}
Decoded Char_(uint8_t c, uint8_t mods = 0) {
    return {RawKind::Key, {Key::Char, c, mods}};
}

constexpr uint32_t kCtrlPgDnCode = 600;  // assigned at run time by the terminal description

// Maps the one run-time code to Ctrl+PgDn, so the case "ctrl-pgdn via extended name" can only pass
// by a lookup in this map and not through the fixed curses codes.
ExtendedKeys SampleExtended() {
    return {{kCtrlPgDnCode, {Key::PgDn, 0, kmCtrl}}};
}

TEST(KeyDecode, CharactersAndCodes) {
    struct Case {
        const char* what;
        RawKey raw;
        Decoded want;
    };
    // The function-key cases follow groups of twelve: KEY_F(n) with n-1 = 12*group + index, groups
    // plain, Shift, Ctrl, Ctrl+Shift, Alt. For example F(29): 28 = 2*12 + 4 gives Ctrl+F5, and
    // F(60): 59 = 4*12 + 11 gives Alt+F12. F(61) would be a sixth group, so it is refused. Control
    // characters 1 and 25 come back as the letters a and y with Ctrl.
    const Case cases[] = {
        {"letter", Ch('a'), Char_('a')},
        {"capital", Ch('X'), Char_('X')},
        {"space", Ch(' '), Char_(' ')},
        {"CR", Ch(13), Key_(Key::Enter)},
        {"LF", Ch(10), Key_(Key::Enter)},
        {"keypad enter", Code(KEY_ENTER), Key_(Key::Enter)},
        {"tab", Ch(9), Key_(Key::Tab)},
        {"shift-tab", Code(KEY_BTAB), Key_(Key::BackTab)},
        {"BS 8", Ch(8), Key_(Key::Backspace)},
        {"DEL 127", Ch(127), Key_(Key::Backspace)},
        {"KEY_BACKSPACE", Code(KEY_BACKSPACE), Key_(Key::Backspace)},
        {"ctrl-a", Ch(1), Char_('a', kmCtrl)},
        {"ctrl-y", Ch(25), Char_('y', kmCtrl)},
        {"ctrl-space", Ch(0), Char_(' ', kmCtrl)},
        {"ctrl-backslash", Ch(28), Char_('\\', kmCtrl)},
        {"esc", Ch(27), {RawKind::Escape, {}}},
        {"e acute, or Alt-i sent as the eighth bit",
         Ch(0xE9),
         {RawKind::Key, {Key::Char, 0x82, 0, 'i'}}},
        {"light shade", Ch(0x2591), Char_(0xB0)},
        {"smiley glyph", Ch(0x263A), Char_(0x01)},
        {"euro: not in the code page", Ch(0x20AC), {RawKind::Refused, {}}},
        {"CJK: not in the code page", Ch(0x4E2D), {RawKind::Refused, {}}},
        {"F1", Code(KEY_F(1)), Key_(Key::F1)},
        {"F6", Code(KEY_F(6)), Key_(Key::F6)},
        {"F10", Code(KEY_F(10)), Key_(Key::F10)},
        {"F12", Code(KEY_F(12)), Key_(Key::F12)},
        {"shift-F1", Code(KEY_F(13)), Key_(Key::F1, kmShift)},
        {"shift-F6", Code(KEY_F(18)), Key_(Key::F6, kmShift)},
        {"ctrl-F5", Code(KEY_F(29)), Key_(Key::F5, kmCtrl)},
        {"ctrl-shift-F4", Code(KEY_F(40)), Key_(Key::F4, kmCtrl | kmShift)},
        {"alt-F3", Code(KEY_F(51)), Key_(Key::F3, kmAlt)},
        {"alt-F12", Code(KEY_F(60)), Key_(Key::F12, kmAlt)},
        {"F61: no such key", Code(KEY_F(61)), {RawKind::Refused, {}}},
        {"home", Code(KEY_HOME), Key_(Key::Home)},
        {"keypad home", Code(KEY_A1), Key_(Key::Home)},
        {"end", Code(KEY_END), Key_(Key::End)},
        {"pgup", Code(KEY_PPAGE), Key_(Key::PgUp)},
        {"keypad pgdn", Code(KEY_C3), Key_(Key::PgDn)},
        {"del", Code(KEY_DC), Key_(Key::Del)},
        {"ins", Code(KEY_IC), Key_(Key::Ins)},
        {"shift-up", Code(KEY_SR), Key_(Key::Up, kmShift)},
        {"shift-pgdn", Code(KEY_SNEXT), Key_(Key::PgDn, kmShift)},
        {"ctrl-pgdn via extended name", Code(kCtrlPgDnCode), Key_(Key::PgDn, kmCtrl)},
        {"mouse", Code(KEY_MOUSE), {RawKind::Mouse, {}}},
        {"resize", Code(KEY_RESIZE), {RawKind::Resize, {}}},
        {"unused code", Code(KEY_FIND), {RawKind::Refused, {}}},
    };
    // The same map goes to every case; only the extended-name case depends on it.
    const ExtendedKeys ext = SampleExtended();
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeKey(c.raw, ext), c.want) << c.what;
    }
}

// What a terminal sending Alt as the eighth bit delivers: key | 0x80, read as
// the character U+0080 + key. xterm under UTF-8 sends Alt-x as C3 B8.
TEST(KeyDecode, EighthBitAlt) {
    struct Case {
        const char* what;
        uint32_t ch;
        Decoded want;
    };
    // An Alt key with no text reading, for characters code page 437 cannot show.
    const auto alt = [](uint8_t c) { return Decoded{RawKind::Key, {Key::Char, c, kmAlt}}; };
    // A key that is the code page byte as typed text, with no modifiers, and that carries the Alt
    // letter as its second reading. For example 0xE1 gives 0xA0 as text and 0xE1 - 0x80 = 0x61,
    // 'a', as Alt.
    const auto textOrAlt = [](uint8_t cp437, uint8_t c) {
        return Decoded{RawKind::Key, {Key::Char, cp437, 0, c}};
    };
    // The Alt letter is the low seven bits: 0xD8 - 0x80 = 'X', reported lower case. 0xA0 and 0xFF
    // would give space and DEL, and the cases treat them as characters instead.
    const Case cases[] = {
        // Not in code page 437: nobody can type them here, so they are Alt.
        {"Alt-x (ø)", 0xF8, alt('x')},
        {"Alt-p (ð)", 0xF0, alt('p')},
        {"Alt-c (ã)", 0xE3, alt('c')},
        {"Alt-X with Shift (Ø) is Alt-x", 0xD8, alt('x')},
        {"Alt-9 (¹)", 0xB9, alt('9')},
        // In code page 437: a character first, its Alt reading second.
        {"Alt-a or á", 0xE1, textOrAlt(0xA0, 'a')},
        {"Alt-l or ì", 0xEC, textOrAlt(0x8D, 'l')},
        {"Alt-e or å", 0xE5, textOrAlt(0x86, 'e')},
        {"Alt-f or æ", 0xE6, textOrAlt(0x91, 'f')},
        {"Alt-s or ó", 0xF3, textOrAlt(0xA2, 's')},
        {"Alt-w or ÷", 0xF7, textOrAlt(0xF6, 'w')},
        {"Alt-v or ö", 0xF6, textOrAlt(0x94, 'v')},
        {"Alt-1 or ±", 0xB1, textOrAlt(0xF1, '1')},
        {"Alt-E with Shift or Å", 0xC5, textOrAlt(0x8F, 'e')},
        // Outside the Alt range: plain characters or refused.
        {"no-break space (Alt-space) is a character", 0xA0, {RawKind::Key, {Key::Char, 0xFF, 0}}},
        {"ÿ (Alt-DEL) is a character", 0xFF, {RawKind::Key, {Key::Char, 0x98, 0}}},
        {"a C1 control is refused", 0x85, {RawKind::Refused, {}}},
        {"above Latin-1: ő is refused", 0x151, {RawKind::Refused, {}}},
    };
    // The empty map shows that these readings come from DecodeKey alone, with no extended codes.
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeKey(Ch(c.ch), {}), c.want) << c.what;
    }
    // After ESC the character is an Alt key of its own; it keeps no second reading.
    EXPECT_EQ(DecideEscape(Ch(0xE9), {}), (EscapeOutcome{KeyEvent{Key::Char, 0x82, kmAlt}, true}));
}

// After a 27 the backend polls once with a zero timeout; `next` is what came.
TEST(KeyDecode, EscapeVersusAlt) {
    struct Case {
        const char* what;
        std::optional<RawKey> next;
        EscapeOutcome want;
    };
    // The second member of EscapeOutcome is true when the following key joins the Esc, as in every
    // Alt case. It is false when the Esc stands alone and the following key, such as a second Esc,
    // a mouse report or a resize, is left to be decoded by itself.
    const KeyEvent esc{Key::Esc, 0, 0};
    // A refused character after ESC is still taken with the Esc but yields no event at all, which
    // is why the last case is nullopt with true.
    const Case cases[] = {
        {"nothing followed: Esc alone", std::nullopt, {esc, false}},
        {"alt-x", Ch('x'), {KeyEvent{Key::Char, 'x', kmAlt}, true}},
        {"alt-shift-x is alt-x", Ch('X'), {KeyEvent{Key::Char, 'x', kmAlt}, true}},
        {"alt-3", Ch('3'), {KeyEvent{Key::Char, '3', kmAlt}, true}},
        {"alt-enter", Ch(13), {KeyEvent{Key::Enter, 0, kmAlt}, true}},
        {"alt-ctrl-x", Ch(24), {KeyEvent{Key::Char, 'x', kmCtrl | kmAlt}, true}},
        {"meta-prefixed F3", Code(KEY_F(3)), {KeyEvent{Key::F3, 0, kmAlt}, true}},
        {"Esc Esc: first alone, second on its own", Ch(27), {esc, false}},
        {"Esc then mouse report", Code(KEY_MOUSE), {esc, false}},
        {"Esc then resize", Code(KEY_RESIZE), {esc, false}},
        {"alt with a refused character", Ch(0x20AC), {std::nullopt, true}},
    };
    const ExtendedKeys ext = SampleExtended();
    for (const Case& c : cases) {
        EXPECT_EQ(DecideEscape(c.next, ext), c.want) << c.what;
    }
}

// Sequences the terminal description lacks, as xterm, rxvt and the Linux
// console send them; body is what follows ESC and the introducer.
TEST(KeyDecode, UnknownSequences) {
    struct Case {
        char intro;
        const char* body;
        std::optional<KeyEvent> want;
    };
    // Expected events carry no character byte, only the key and its modifiers.
    auto k = [](Key key, uint8_t mods = 0) {
        return std::optional<KeyEvent>(KeyEvent{key, 0, mods});
    };
    const std::optional<KeyEvent> none;
    // The number after the semicolon is one plus the modifier bits: 2 Shift, 3 Alt, 5 Ctrl, 6
    // Ctrl+Shift, and 9 for meta, read as Alt. Mouse reports, device attributes and bodies without
    // their final byte decode to none, so they are never taken for keys.
    const Case cases[] = {
        {'[', "17;2~", k(Key::F6, kmShift)},
        {'[', "15;5~", k(Key::F5, kmCtrl)},
        {'[', "13;3~", k(Key::F3, kmAlt)},
        {'[', "21~", k(Key::F10)},
        {'[', "24;6~", k(Key::F12, kmCtrl | kmShift)},
        {'[', "6;5~", k(Key::PgDn, kmCtrl)},
        {'[', "5;5~", k(Key::PgUp, kmCtrl)},
        {'[', "3;2~", k(Key::Del, kmShift)},
        {'[', "1~", k(Key::Home)},
        {'[', "4~", k(Key::End)},
        {'[', "7~", k(Key::Home)},
        {'[', "1;5A", k(Key::Up, kmCtrl)},
        {'[', "1;9D", k(Key::Left, kmAlt)},  // meta counts as Alt
        {'[', "1;2P", k(Key::F1, kmShift)},
        {'[', "H", k(Key::Home)},
        {'[', "F", k(Key::End)},
        {'[', "Z", k(Key::BackTab)},
        {'[', "6^", k(Key::PgDn, kmCtrl)},  // rxvt
        {'[', "5$", k(Key::PgUp, kmShift)},
        {'[', "[A", k(Key::F1)},  // Linux console
        {'[', "[E", k(Key::F5)},
        {'O', "P", k(Key::F1)},
        {'O', "H", k(Key::Home)},
        {'O', "M", k(Key::Enter)},
        {'O', "5P", k(Key::F1, kmCtrl)},
        {'O', "1;3S", k(Key::F4, kmAlt)},
        {'[', "99~", none},
        {'[', "<0;11;6M", none},  // a mouse report
        {'[', "M", none},         // X10 mouse introducer
        {'[', "?1;2c", none},     // device attributes
        {'[', "1;5", none},       // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeSequence(c.intro, c.body), c.want) << c.intro << c.body;
    }
}

// A body is complete once its final byte has arrived. After '[', a second '[' (the Linux console's
// function keys) still needs one more byte, and "<0;1" is an unfinished mouse report. "M" is
// complete as it stands.
TEST(KeyDecode, SequenceEndsAtItsFinalByte) {
    struct Case {
        char intro;
        const char* body;
        bool complete;
    };
    const Case cases[] = {
        {'[', "", false},   {'[', "1", false},    {'[', "1;5", false}, {'[', "1;5A", true},
        {'[', "17~", true}, {'[', "[", false},    {'[', "[A", true},   {'O', "P", true},
        {'O', "5", false},  {'[', "<0;1", false}, {'[', "M", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SequenceComplete(c.intro, c.body), c.complete) << c.intro << c.body;
    }
}

// The lookup callback stands in for the terminal description. Only names with a positive code
// enter the map, so 0 (no such name) and -1 (the kLFT4 case) are both left out. The digit after
// the name is read like the sequence modifiers: 5 Ctrl, 3 Alt, 2 Shift, 7 Ctrl+Alt, 6 Ctrl+Shift.
TEST(KeyDecode, ExtendedNamesFollowTheModifierDigit) {
    std::vector<std::string> asked;
    ExtendedKeys keys = LookupExtendedKeys([&](const char* name) {
        asked.emplace_back(name);
        const std::string n(name);
        if (n == "kNXT5") return 571;
        if (n == "kPRV5") return 572;
        if (n == "kUP3") return 573;
        if (n == "kDC2") return 574;
        if (n == "kHOM7") return 575;
        if (n == "kEND6") return 576;
        if (n == "kLFT4") return -1;  // key_defined: a conflicting prefix
        return 0;
    });
    EXPECT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[571], (KeyEvent{Key::PgDn, 0, kmCtrl}));
    EXPECT_EQ(keys[572], (KeyEvent{Key::PgUp, 0, kmCtrl}));
    EXPECT_EQ(keys[573], (KeyEvent{Key::Up, 0, kmAlt}));
    EXPECT_EQ(keys[574], (KeyEvent{Key::Del, 0, kmShift}));
    EXPECT_EQ(keys[575], (KeyEvent{Key::Home, 0, kmCtrl | kmAlt}));
    EXPECT_EQ(keys[576], (KeyEvent{Key::End, 0, kmCtrl | kmShift}));
    // Ten keys, modifier digits 2 to 7, each name asked once.
    EXPECT_EQ(asked.size(), 60u);
    // The set having 60 entries proves no name was asked twice.
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), 60u);
}

}  // namespace
}  // namespace ui::term
