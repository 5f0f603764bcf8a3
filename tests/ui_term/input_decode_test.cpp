/*
 * Checks how the terminal input decoder turns raw bytes into events. The first two tests call
 * ParseSgrMouse on SGR mouse report bodies, the part after ESC [. It either returns a report with
 * 0-based coordinates and a curses button state, or returns nothing for reports it refuses. The
 * other tests pass whole byte strings through Decode, which drives InputDecoder the way the
 * backend does, and compare the events as text.
 */
#include "ui/ncurses/input_decode.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace ui::term {
namespace {

// Coordinates in a report count from 1, so "11;6" becomes x 10, y 5. Codes 0 to 2 are buttons 1 to
// 3, with M for a press and m for a release. Adding 32 marks motion, and 64 and 65 are the wheel.
// Code 20 is 0 plus 16 and 4, the modifier bits, so it still reads as a button 1 press.
TEST(SgrMouse, ReportsThatMeanSomething) {
    struct Case {
        const char* body;
        int x, y;
        mmask_t state;
    };
    const Case cases[] = {
        {"<0;11;6M", 10, 5, BUTTON1_PRESSED},
        {"<0;11;6m", 10, 5, BUTTON1_RELEASED},
        {"<1;1;1M", 0, 0, BUTTON2_PRESSED},
        {"<2;80;25m", 79, 24, BUTTON3_RELEASED},
        {"<32;33;10M", 32, 9, REPORT_MOUSE_POSITION},
        {"<35;2;2M", 1, 1, REPORT_MOUSE_POSITION},  // motion with no button down
        {"<64;5;6M", 4, 5, BUTTON4_PRESSED},
        {"<65;5;6M", 4, 5, BUTTON5_PRESSED},
        {"<20;3;4M", 2, 3, BUTTON1_PRESSED},  // Shift and Ctrl are ignored
        {"<0;9999;9999M", 9998, 9998, BUTTON1_PRESSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        std::optional<MouseReport> r = ParseSgrMouse(c.body);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->x, c.x);
        EXPECT_EQ(r->y, c.y);
        EXPECT_EQ(r->bstate, static_cast<uint32_t>(c.state));
    }
}

// Refused bodies include a missing field, an extra field or an empty field, a zero coordinate,
// 10000, a five-digit code and a missing "<". A release of wheel code 64 and the unknown codes 66,
// 128, 3 and -1 are refused too.
TEST(SgrMouse, DamagedOrUselessReportsAreRefused) {
    for (const char* body :
         {"", "<", "<0;11M", "<0;11;6", "<0;0;6M", "<0;11;0M", "<0;;6M", ";0;1;1M", "<0;11;6;7M",
          "<a;1;1M", "<00000;1;1M", "<0;1;10000M", "<66;1;1M", "<64;1;1m", "<128;1;1M", "<3;1;1M",
          "0;11;6M", "<-1;1;1M"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(ParseSgrMouse(body).has_value());
    }
}

// Feeds bytes through the decoder as the backend does: one read, then
// translating it and whatever it pulls in, until everything is used.
std::vector<std::string> Decode(const std::string& bytes) {
    // Each byte becomes a RawKey with false as its first field, queued in order.
    std::deque<RawKey> input;
    for (unsigned char b : bytes) input.push_back({false, b});
    auto readNow = [&input](RawKey& raw) {
        if (input.empty()) return false;
        raw = input.front();
        input.pop_front();
        return true;
    };
    InputDecoder decoder;
    std::vector<Event> events;
    for (;;) {
        RawKey raw;
        // A key the decoder read ahead and gave back is translated before any new byte is read.
        // Without this step, bytes after a damaged report would be lost or reordered.
        if (auto back = decoder.TakePushedBack()) {
            raw = *back;
        } else if (!readNow(raw)) {
            break;
        }
        decoder.Translate(
            raw, readNow, [] { return std::nullopt; }, 0, events);
    }
    std::vector<std::string> seen;
    for (const Event& e : events) {
        // Keys print as key code, character and modifiers. Mouse events print as event kind,
        // buttons and position, so a whole run compares as one vector.
        if (e.what == evKeyDown) {
            seen.push_back("key " + std::to_string(static_cast<int>(e.key.key)) + " " +
                           std::to_string(e.key.ch) + " " + std::to_string(e.key.mods));
        } else {
            seen.push_back("mouse " + std::to_string(e.what) + " " +
                           std::to_string(e.mouse.buttons) + " " + std::to_string(e.mouse.where.x) +
                           "," + std::to_string(e.mouse.where.y));
        }
    }
    return seen;
}

using V = std::vector<std::string>;

// The three reports come out in order as press, motion and release events for button 1. Their
// 1-based positions 11;6 and 12;6 become 10,5 and 11,5.
TEST(InputDecoder, SgrReportsBecomeMouseEvents) {
    EXPECT_EQ(Decode("\033[<0;11;6M\033[<32;12;6M\033[<0;12;6m"),
              (V{"mouse 1 1 10,5", "mouse 4 1 11,5", "mouse 2 1 11,5"}));
}

// Decoding the damaged prefix followed by the key must give exactly what the key gives alone. This
// shows that no byte of the key is swallowed or left over.
TEST(InputDecoder, AKeyAfterADamagedReportIsKept) {
    // Each damaged report is dropped; what follows it decodes as it would alone.
    struct Case {
        std::string damaged, after;
    };
    const Case cases[] = {
        {"\033[<", "\001"},         {"\033[<", "q"},         {"\033[<0;11", "x"},
        {"\033[<0;11;6", "\033[B"}, {"\033[<0;1", "\033[A"}, {"\033[<5", "\033"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damaged + c.after);
        V alone = Decode(c.after);
        ASSERT_FALSE(alone.empty());
        EXPECT_EQ(Decode(c.damaged + c.after), alone);
    }
}

// ESC followed by x gives character 120 with Alt. In "1;5A", the 5 adds Ctrl to Up.
TEST(InputDecoder, OrdinaryKeysAndSequences) {
    EXPECT_EQ(Decode("\033x"),
              (V{"key " + std::to_string(int(Key::Char)) + " 120 " + std::to_string(kmAlt)}));
    EXPECT_EQ(Decode("\033[1;5A"),
              (V{"key " + std::to_string(int(Key::Up)) + " 0 " + std::to_string(kmCtrl)}));
    // An unannounced X10 report: its three bytes go with it.
    EXPECT_EQ(Decode("\033[M !!z"), Decode("z"));
}

}  // namespace
}  // namespace ui::term
