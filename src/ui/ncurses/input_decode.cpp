#include "ui/ncurses/input_decode.h"

#include <curses.h>

namespace ui::term {

namespace {

constexpr size_t kLongestSequence = 32;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Up to three numbers separated by ';', each at most four digits.
bool ParseNumbers(std::string_view text, int (&values)[3]) {
    int count = 0;
    int digits = 0;
    values[0] = values[1] = values[2] = 0;
    for (char c : text) {
        if (IsDigit(c)) {
            if (++digits > 4) return false;
            values[count] = values[count] * 10 + (c - '0');
        } else if (c == ';' && digits > 0 && count < 2) {
            ++count;
            digits = 0;
        } else {
            return false;
        }
    }
    return count == 2 && digits > 0;
}

}  // namespace

std::optional<MouseReport> ParseSgrMouse(std::string_view body) {
    if (body.size() < 2 || body.front() != '<') return std::nullopt;
    const char final = body.back();
    if (final != 'M' && final != 'm') return std::nullopt;
    int v[3];
    if (!ParseNumbers(body.substr(1, body.size() - 2), v)) return std::nullopt;
    const int code = v[0];
    if (v[1] < 1 || v[2] < 1) return std::nullopt;
    const bool press = final == 'M';
    const int button = code & 3;
    // Bits 4, 8 and 16 are Shift, Meta and Ctrl, which no mouse action uses.
    const int kind = code & ~(3 | 4 | 8 | 16);
    mmask_t state = 0;
    if (kind == 64) {  // wheel: up, down; sideways has no use here
        if (!press || button > 1) return std::nullopt;
        state = button == 0 ? BUTTON4_PRESSED : BUTTON5_PRESSED;
    } else if (kind == 32) {  // motion; the decoder knows which buttons are down
        state = REPORT_MOUSE_POSITION;
    } else if (kind == 0 && button < 3) {
        static constexpr mmask_t kPressed[] = {BUTTON1_PRESSED, BUTTON2_PRESSED, BUTTON3_PRESSED};
        static constexpr mmask_t kReleased[] = {BUTTON1_RELEASED, BUTTON2_RELEASED,
                                                BUTTON3_RELEASED};
        state = press ? kPressed[button] : kReleased[button];
    } else {
        return std::nullopt;
    }
    return MouseReport{v[1] - 1, v[2] - 1, static_cast<uint32_t>(state)};
}

std::optional<RawKey> InputDecoder::TakePushedBack() {
    std::optional<RawKey> raw = pushedBack_;
    pushedBack_.reset();
    return raw;
}

bool InputDecoder::ReadMore(const ReadNow& readNow, RawKey& raw) {
    if (auto back = TakePushedBack()) {
        raw = *back;
        return true;
    }
    return readNow(raw);
}

// The rest of an escape sequence curses did not recognise; empty when nothing
// follows the introducer (Alt-[ or Alt-O). An SGR mouse report holds digits
// and ';' only: any other byte, a key typed after a report cut short, is left
// to be read on its own instead of being taken as the report's end.
std::optional<std::string> InputDecoder::ReadSequenceBody(char intro, const ReadNow& readNow) {
    std::string body;
    RawKey more;
    while (body.size() < kLongestSequence && ReadMore(readNow, more)) {
        const bool sgr = intro == '[' && !body.empty() && body.front() == '<';
        const bool fits = !more.isCode && more.value >= 0x20 && more.value <= 0x7E &&
                          (!sgr || IsDigit(static_cast<char>(more.value)) || more.value == ';' ||
                           more.value == 'M' || more.value == 'm');
        if (!fits) {
            pushedBack_ = more;
            break;
        }
        body += static_cast<char>(more.value);
        if (SequenceComplete(intro, body)) break;
    }
    if (body.empty()) return std::nullopt;
    return body;
}

void InputDecoder::Translate(RawKey first, const ReadNow& readNow, const CursesMouse& cursesMouse,
                             int64_t nowMs, std::vector<Event>& out) {
    auto pushKey = [&out](KeyEvent key) {
        Event e;
        e.what = evKeyDown;
        e.key = key;
        out.push_back(e);
    };
    const Decoded d = DecodeKey(first, extended_);
    switch (d.kind) {
        case RawKind::Key:
            pushKey(d.key);
            break;
        case RawKind::Escape: {
            RawKey next;
            std::optional<RawKey> polled;
            if (ReadMore(readNow, next)) polled = next;
            if (polled && !polled->isCode && (polled->value == '[' || polled->value == 'O')) {
                const char intro = static_cast<char>(polled->value);
                if (std::optional<std::string> body = ReadSequenceBody(intro, readNow)) {
                    if (intro == '[' && body->front() == '<') {
                        if (auto report = ParseSgrMouse(*body)) mouse_.Decode(*report, nowMs, out);
                    } else if (auto key = DecodeSequence(intro, *body)) {
                        pushKey(*key);
                    } else if (intro == '[' && *body == "M") {
                        // An X10 mouse report the description does not announce:
                        // three bytes of button and cell follow.
                        RawKey ignored;
                        for (int i = 0; i < 3 && ReadMore(readNow, ignored); ++i) {
                        }
                    }
                    break;
                }
            }
            const EscapeOutcome outcome = DecideEscape(polled, extended_);
            if (polled && !outcome.consumedNext) pushedBack_ = polled;
            if (outcome.key) pushKey(*outcome.key);
            break;
        }
        case RawKind::Mouse:
            if (auto report = cursesMouse()) mouse_.Decode(*report, nowMs, out);
            break;
        case RawKind::Resize: {
            Event e;
            e.what = evResize;
            out.push_back(e);
            break;
        }
        case RawKind::Refused:
            break;
    }
}

}  // namespace ui::term
