#include "ui/ncurses/key_decode.h"

#include <curses.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "base/ascii.h"
#include "ui/cp437.h"

namespace ui::term {

namespace {

KeyEvent K(Key k, uint8_t mods = 0) {
    return {k, 0, mods};
}

// Codes that ncurses itself assigns for cursor keys, keypad keys and the
// shifted keys of the standard terminal descriptions.
std::optional<KeyEvent> FixedCode(uint32_t code) {
    if (code >= static_cast<uint32_t>(KEY_F(1)) && code <= static_cast<uint32_t>(KEY_F(60))) {
        // Shift-Fn is F(n+12), Ctrl-Fn F(n+24), Ctrl-Shift-Fn F(n+36), Alt-Fn F(n+48).
        static constexpr uint8_t kGroupMods[] = {0, kmShift, kmCtrl, kmCtrl | kmShift, kmAlt};
        int n = static_cast<int>(code) - KEY_F(1);
        return K(static_cast<Key>(static_cast<int>(Key::F1) + n % 12), kGroupMods[n / 12]);
    }
    struct Fixed {
        int code;
        Key key;
        uint8_t mods;
    };
    static constexpr Fixed kFixed[] = {
        {KEY_UP, Key::Up, 0},
        {KEY_DOWN, Key::Down, 0},
        {KEY_LEFT, Key::Left, 0},
        {KEY_RIGHT, Key::Right, 0},
        {KEY_HOME, Key::Home, 0},
        {KEY_A1, Key::Home, 0},
        {KEY_END, Key::End, 0},
        {KEY_C1, Key::End, 0},
        {KEY_PPAGE, Key::PgUp, 0},
        {KEY_A3, Key::PgUp, 0},
        {KEY_NPAGE, Key::PgDn, 0},
        {KEY_C3, Key::PgDn, 0},
        {KEY_IC, Key::Ins, 0},
        {KEY_DC, Key::Del, 0},
        {KEY_BTAB, Key::BackTab, 0},
        {KEY_BACKSPACE, Key::Backspace, 0},
        {KEY_ENTER, Key::Enter, 0},
        {KEY_SR, Key::Up, kmShift},
        {KEY_SF, Key::Down, kmShift},
        {KEY_SLEFT, Key::Left, kmShift},
        {KEY_SRIGHT, Key::Right, kmShift},
        {KEY_SHOME, Key::Home, kmShift},
        {KEY_SEND, Key::End, kmShift},
        {KEY_SPREVIOUS, Key::PgUp, kmShift},
        {KEY_SNEXT, Key::PgDn, kmShift},
        {KEY_SIC, Key::Ins, kmShift},
        {KEY_SDC, Key::Del, kmShift},
    };
    for (const Fixed& f : kFixed) {
        if (static_cast<uint32_t>(f.code) == code) return K(f.key, f.mods);
    }
    return std::nullopt;
}

Decoded FromChar(uint32_t c) {
    switch (c) {
        case 27:
            return {RawKind::Escape, {}};
        case 13:
        case 10:
            return {RawKind::Key, K(Key::Enter)};
        case 9:
            return {RawKind::Key, K(Key::Tab)};
        case 8:
        case 127:
            return {RawKind::Key, K(Key::Backspace)};
        default:
            break;
    }
    if (c == 0) return {RawKind::Key, {Key::Char, ' ', kmCtrl}};
    // Ctrl-letter comes as 1-26, Ctrl-\ ] ^ _ as 28-31: given as the letter
    // with kmCtrl, like Alt-letters.
    if (c < 27) return {RawKind::Key, {Key::Char, static_cast<uint8_t>('a' + c - 1), kmCtrl}};
    if (c < 32) return {RawKind::Key, {Key::Char, static_cast<uint8_t>(c + 0x40), kmCtrl}};
    const std::optional<uint8_t> byte = UnicodeToCp437(static_cast<char32_t>(c));
    // A terminal that sends Alt as the eighth bit (xterm with eightBitInput
    // where metaSendsEscape could not be set, rxvt's meta8) turns Alt-x into
    // x | 0x80, which a UTF-8 or Latin-1 terminal hands over as U+00F8: the
    // same bytes as a typed ø. Nothing in those bytes tells the two apart, so:
    // a character that code page 437 lacks (ø, ã, ð: Alt-x, Alt-c, Alt-p)
    // could never be typed text here and is the Alt key; one it has (é, á)
    // stays a character that remembers its Alt reading, and the layer takes
    // it as Alt only when no view wanted the character (an input line does).
    if (c >= 0xA1 && c <= 0xFE) {
        uint8_t plain = static_cast<uint8_t>(c - 0x80);
        plain = ascii::Lower(plain);
        if (!byte) return {RawKind::Key, {Key::Char, plain, kmAlt}};
        return {RawKind::Key, {Key::Char, *byte, 0, plain}};
    }
    // Typed graphic glyphs (☺, →) are characters too: their bytes lie below 0x20.
    if (byte) return {RawKind::Key, {Key::Char, *byte, 0}};
    return {RawKind::Refused, {}};
}

}  // namespace

ExtendedKeys LookupExtendedKeys(const std::function<int(const char* name)>& codeOf) {
    struct Base {
        const char* name;
        Key key;
    };
    static constexpr Base kBases[] = {
        {"kUP", Key::Up},    {"kDN", Key::Down}, {"kLFT", Key::Left}, {"kRIT", Key::Right},
        {"kHOM", Key::Home}, {"kEND", Key::End}, {"kPRV", Key::PgUp}, {"kNXT", Key::PgDn},
        {"kDC", Key::Del},   {"kIC", Key::Ins},
    };
    // The digit after the name is xterm's modifier parameter: 1 + shift(1) + alt(2) + ctrl(4).
    static constexpr uint8_t kSuffixMods[] = {
        kmShift, kmAlt, kmShift | kmAlt, kmCtrl, kmCtrl | kmShift, kmCtrl | kmAlt,
    };
    ExtendedKeys keys;
    for (const Base& base : kBases) {
        for (size_t i = 0; i < std::size(kSuffixMods); ++i) {
            std::string name = base.name + std::to_string(i + 2);
            int code = codeOf(name.c_str());
            if (code > 0) keys[static_cast<uint32_t>(code)] = K(base.key, kSuffixMods[i]);
        }
    }
    return keys;
}

Decoded DecodeKey(RawKey raw, const ExtendedKeys& extended) {
    if (!raw.isCode) return FromChar(raw.value);
    if (raw.value == static_cast<uint32_t>(KEY_MOUSE)) return {RawKind::Mouse, {}};
    if (raw.value == static_cast<uint32_t>(KEY_RESIZE)) return {RawKind::Resize, {}};
    if (auto it = extended.find(raw.value); it != extended.end()) return {RawKind::Key, it->second};
    if (auto key = FixedCode(raw.value)) return {RawKind::Key, *key};
    return {RawKind::Refused, {}};
}

EscapeOutcome DecideEscape(std::optional<RawKey> next, const ExtendedKeys& extended) {
    const KeyEvent esc = K(Key::Esc);
    if (!next) return {esc, false};
    Decoded d = DecodeKey(*next, extended);
    switch (d.kind) {
        case RawKind::Key: {
            KeyEvent key = d.key;
            key.mods |= kmAlt;
            key.altOf = 0;
            // Alt-X and Alt-x are the same key to the program.
            if (key.key == Key::Char) key.ch = ascii::Lower(static_cast<uint8_t>(key.ch));
            return {key, true};
        }
        case RawKind::Refused:
            return {std::nullopt, true};
        case RawKind::Escape:  // Esc Esc: the first one alone; the second starts anew
        case RawKind::Mouse:
        case RawKind::Resize:
            return {esc, false};
    }
    return {esc, false};
}

bool SequenceComplete(char intro, std::string_view body) {
    if (body.empty()) return false;
    if (intro == '[' && body == "[") return false;
    const unsigned char last = static_cast<unsigned char>(body.back());
    return last >= 0x40 && last <= 0x7E;
}

namespace {

// xterm's modifier parameter: 1 + shift(1) + alt(2) + ctrl(4) + meta(8), meta read as Alt.
uint8_t ModsOf(int param) {
    if (param < 2) return 0;
    int bits = param - 1;
    uint8_t mods = 0;
    if (bits & 1) mods |= kmShift;
    if (bits & (2 | 8)) mods |= kmAlt;
    if (bits & 4) mods |= kmCtrl;
    return mods;
}

std::optional<Key> LetterKey(char c) {
    switch (c) {
        case 'A':
            return Key::Up;
        case 'B':
            return Key::Down;
        case 'C':
            return Key::Right;
        case 'D':
            return Key::Left;
        case 'H':
            return Key::Home;
        case 'F':
            return Key::End;
        case 'P':
            return Key::F1;
        case 'Q':
            return Key::F2;
        case 'R':
            return Key::F3;
        case 'S':
            return Key::F4;
        default:
            return std::nullopt;
    }
}

// The number before '~' (and rxvt's '^', '$', '@').
std::optional<Key> TildeKey(int n) {
    static constexpr struct {
        int n;
        Key key;
    } kTilde[] = {
        {1, Key::Home}, {2, Key::Ins},  {3, Key::Del},  {4, Key::End},  {5, Key::PgUp},
        {6, Key::PgDn}, {7, Key::Home}, {8, Key::End},  {11, Key::F1},  {12, Key::F2},
        {13, Key::F3},  {14, Key::F4},  {15, Key::F5},  {17, Key::F6},  {18, Key::F7},
        {19, Key::F8},  {20, Key::F9},  {21, Key::F10}, {23, Key::F11}, {24, Key::F12},
    };
    for (const auto& t : kTilde) {
        if (t.n == n) return t.key;
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyEvent> DecodeSequence(char intro, std::string_view body) {
    if (body.empty()) return std::nullopt;
    const char final = body.back();
    std::string_view params = body.substr(0, body.size() - 1);

    if (intro == '[' && params == "[" && final >= 'A' && final <= 'E') {
        return K(static_cast<Key>(static_cast<int>(Key::F1) + (final - 'A')));
    }
    // Parameters are digits separated by ';'; anything else ('<', '?', ...)
    // marks a report (mouse, cursor position), not a key.
    int values[2] = {0, 0};
    int count = 0;
    for (char c : params) {
        if (c >= '0' && c <= '9') {
            if (count == 0) count = 1;
            if (count <= 2) values[count - 1] = std::min(values[count - 1] * 10 + (c - '0'), 999);
        } else if (c == ';') {
            if (count == 0) count = 1;
            ++count;
        } else {
            return std::nullopt;
        }
    }
    const uint8_t mods = count >= 2 ? ModsOf(values[1]) : 0;

    if (intro == 'O') {
        if (final == 'M') return K(Key::Enter, mods);
        // Old xterms put the modifier alone before the letter: ESC O 5 P.
        const uint8_t m = count == 1 ? ModsOf(values[0]) : mods;
        if (auto key = LetterKey(final)) return K(*key, m);
        return std::nullopt;
    }
    if (intro != '[') return std::nullopt;
    switch (final) {
        case '~':
            if (auto key = TildeKey(values[0])) return K(*key, mods);
            return std::nullopt;
        // rxvt says the modifier with the final byte: ESC [ 6 ^ is Ctrl-PgDn.
        case '^':
        case '$':
        case '@':
            if (auto key = TildeKey(values[0])) {
                return K(*key, final == '^' ? kmCtrl : final == '$' ? kmShift : kmCtrl | kmShift);
            }
            return std::nullopt;
        case 'Z':
            return K(Key::BackTab);
        default:
            break;
    }
    if (auto key = LetterKey(final)) return K(*key, mods);
    return std::nullopt;
}

}  // namespace ui::term
