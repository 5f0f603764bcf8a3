#include "ui/ncurses/key_decode.h"

#include <curses.h>

#include <iterator>
#include <string>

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
    // Typed graphic glyphs (☺, →) are characters too: their bytes lie below 0x20.
    if (auto byte = UnicodeToCp437(static_cast<char32_t>(c))) {
        return {RawKind::Key, {Key::Char, *byte, 0}};
    }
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
            // Alt-X and Alt-x are the same key to the program.
            if (key.key == Key::Char && key.ch >= 'A' && key.ch <= 'Z') key.ch += 'a' - 'A';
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

}  // namespace ui::term
