// Turning what curses reads into key events: pure functions, so that the
// decisions (above all Esc versus Alt) can be tested without a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "ui/event.h"

namespace ui::term {

// One read of wget_wch: a curses key code (KEY_*, or a code assigned at run
// time to an extended key name) or a character.
struct RawKey {
    bool isCode = false;
    uint32_t value = 0;
    friend bool operator==(const RawKey&, const RawKey&) = default;
};

// Key codes that the terminal description assigns at run time to modified
// cursor keys (kNXT5 is Ctrl-PgDn), mapped to the key they stand for.
using ExtendedKeys = std::unordered_map<uint32_t, KeyEvent>;

// Builds the map from a lookup of an extended capability name ("kNXT5") to
// its key code, 0 when the terminal has none.
ExtendedKeys LookupExtendedKeys(const std::function<int(const char* name)>& codeOf);

enum class RawKind {
    Key,      // a key event
    Escape,   // a 27: Esc alone or the start of Alt+key (DecideEscape)
    Mouse,    // KEY_MOUSE: fetch the report
    Resize,   // KEY_RESIZE
    Refused,  // nothing the program can use (a character outside code page 437, an unknown code)
};

struct Decoded {
    RawKind kind = RawKind::Refused;
    KeyEvent key;
    friend bool operator==(const Decoded&, const Decoded&) = default;
};

Decoded DecodeKey(RawKey raw, const ExtendedKeys& extended);

// Alt+key arrives as 27 followed at once by the key; the backend polls once
// with a zero timeout after a 27 and passes what came (nothing: nullopt).
struct EscapeOutcome {
    std::optional<KeyEvent> key;  // empty when the pair is refused
    bool consumedNext = false;    // false: `next` is to be decoded on its own afterwards
    friend bool operator==(const EscapeOutcome&, const EscapeOutcome&) = default;
};

EscapeOutcome DecideEscape(std::optional<RawKey> next, const ExtendedKeys& extended);

// An escape sequence that the terminal description does not know comes back
// from curses byte by byte: ESC, then the introducer '[' or 'O', then `body`.
// Terminals that are not what TERM says (tmux under TERM=screen) send xterm's
// sequences for modified keys; they are decoded here rather than shown as
// Alt-[ and stray characters.

// Whether body is whole: it ends with a final byte (0x40-0x7E), except that the
// Linux console's function keys repeat the '[' first (ESC [ [ A). rxvt ends
// some with '$', which may also be an intermediate byte: the reader stops
// there when nothing more has come.
bool SequenceComplete(char intro, std::string_view body);

// The key a whole sequence stands for; empty for reports and unknown sequences,
// which are dropped.
std::optional<KeyEvent> DecodeSequence(char intro, std::string_view body);

}  // namespace ui::term
