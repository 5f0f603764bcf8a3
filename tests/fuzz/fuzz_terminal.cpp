// The terminal's key and mouse decoding on any input, as the backend feeds
// it: each read is a byte, or (after a marker byte) a curses key code or a
// wide character; a KEY_MOUSE read hands over a curses report taken from the
// input too.
#include <curses.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "ui/ncurses/input_decode.h"

namespace {

constexpr uint8_t kCodeMarker = 0xFF;  // two bytes follow: a key code from KEY_MIN
constexpr uint8_t kWideMarker = 0xFE;  // two bytes follow: a character

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool Byte(uint8_t& b) {
        if (at >= size) return false;
        b = data[at++];
        return true;
    }
    uint16_t Word() {
        uint8_t lo = 0, hi = 0;
        Byte(lo);
        Byte(hi);
        return static_cast<uint16_t>(lo | hi << 8);
    }
    bool Read(ui::term::RawKey& raw) {
        uint8_t b;
        if (!Byte(b)) return false;
        if (b == kCodeMarker) {
            // KEY_MOUSE and KEY_RESIZE lie in this range, as do the codes
            // given at run time to extended key names.
            raw = {true, static_cast<uint32_t>(KEY_MIN + Word() % 0x300)};
        } else if (b == kWideMarker) {
            raw = {false, Word()};
        } else {
            raw = {false, b};
        }
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    // Two extended codes, as a terminal description may assign them.
    ui::term::ExtendedKeys extended{{KEY_MAX + 1, ui::KeyEvent{ui::Key::PgDn, 0, ui::kmCtrl}},
                                    {KEY_MAX + 2, ui::KeyEvent{ui::Key::Up, 0, ui::kmCtrl}}};
    ui::term::InputDecoder decoder(extended);
    auto readNow = [&in](ui::term::RawKey& raw) { return in.Read(raw); };
    auto cursesMouse = [&in]() -> std::optional<ui::term::MouseReport> {
        uint8_t x = 0, y = 0;
        if (!in.Byte(x) || !in.Byte(y)) return std::nullopt;
        const uint32_t bits = in.Word() | static_cast<uint32_t>(in.Word()) << 16;
        return ui::term::MouseReport{x, y, bits};
    };
    std::vector<ui::Event> events;
    int64_t now = 0;
    for (;;) {
        ui::term::RawKey raw;
        if (auto back = decoder.TakePushedBack()) {
            raw = *back;
        } else if (!in.Read(raw)) {
            break;
        }
        const size_t before = in.at;
        decoder.Translate(raw, readNow, cursesMouse, now, events);
        now += 50 * static_cast<int64_t>(in.at - before + 1);
        // Every read ends as at most a handful of events; a report cannot
        // become a flood.
        if (events.size() > 8 * (in.at + 1)) __builtin_trap();
    }
    return 0;
}
