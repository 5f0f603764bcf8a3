// What the backend reads, turned into events: one read of curses, plus what
// follows it at once when it starts an escape sequence. Pure apart from the
// two callbacks, so that the whole path from bytes to events can be tested
// and fuzzed without a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/event.h"
#include "ui/ncurses/key_decode.h"
#include "ui/ncurses/mouse_decode.h"

namespace ui::term {

// An SGR mouse report (mode 1006) without its ESC [: "<" button ";" column
// ";" row, then 'M' (press, motion, wheel) or 'm' (release). Cells count from
// 1 in the report and from 0 in the result. Empty for anything else,
// including reports of buttons the program has no use for.
std::optional<MouseReport> ParseSgrMouse(std::string_view body);

class InputDecoder {
  public:
    // Another read that does not wait: false when nothing more has come.
    using ReadNow = std::function<bool(RawKey&)>;
    // The report curses holds after it returned KEY_MOUSE; empty if none.
    using CursesMouse = std::function<std::optional<MouseReport>()>;

    explicit InputDecoder(ExtendedKeys extended = {}) : extended_(std::move(extended)) {}

    // Appends the events that `first` and what came straight after it stand
    // for. A resize is an evResize event whose size the caller fills in.
    void Translate(RawKey first, const ReadNow& readNow, const CursesMouse& cursesMouse,
                   int64_t nowMs, std::vector<Event>& out);

    // A read that turned out to belong to no sequence: the next one to
    // translate, before anything new is read.
    std::optional<RawKey> TakePushedBack();

  private:
    bool ReadMore(const ReadNow& readNow, RawKey& raw);
    std::optional<std::string> ReadSequenceBody(char intro, const ReadNow& readNow);

    ExtendedKeys extended_;
    MouseDecoder mouse_;
    std::optional<RawKey> pushedBack_;
};

}  // namespace ui::term
