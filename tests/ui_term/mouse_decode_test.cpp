/*
 * Checks MouseDecoder, which turns each curses mouse report into zero or more UI mouse events and
 * keeps state between calls: which buttons are held and when and where the last press happened.
 * Each test feeds reports in time order through Feed and compares the events, flattened into Seen
 * values.
 */
#include "ui/ncurses/mouse_decode.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

namespace ui::term {
namespace {

// Holds only the event fields these tests compare, so defaulted equality can check a whole event
// list at once.
struct Seen {
    uint16_t what;
    Point where;
    uint8_t buttons;
    bool doubleClick = false;
    int wheel = 0;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Prints a Seen value so that gtest can show failing lists in readable form.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{what " << s.what << " at " << s.where.x << "," << s.where.y << " buttons "
              << int(s.buttons) << (s.doubleClick ? " double" : "") << " wheel " << s.wheel << "}";
}

// Sends one report with its time in milliseconds and returns every event it produced. The time
// only matters for double-click timing.
std::vector<Seen> Feed(MouseDecoder& d, int x, int y, mmask_t bstate, int64_t ms) {
    std::vector<Event> events;
    d.Decode({x, y, static_cast<uint32_t>(bstate)}, ms, events);
    std::vector<Seen> seen;
    for (const Event& e : events) {
        seen.push_back(
            {e.what, e.mouse.where, e.mouse.buttons, e.mouse.doubleClick, e.mouse.wheel});
    }
    return seen;
}

using V = std::vector<Seen>;

// Shows that ButtonsDown tracks the held set: left during the drag and zero after the release.
// This is why the later move reports no buttons.
TEST(MouseDecode, PressDragRelease) {
    MouseDecoder d;
    EXPECT_EQ(Feed(d, 10, 5, BUTTON1_PRESSED, 0), (V{{evMouseDown, {10, 5}, mbLeft}}));
    EXPECT_EQ(d.ButtonsDown(), mbLeft);
    // Motion reports carry no button: the held one is remembered.
    EXPECT_EQ(Feed(d, 12, 6, REPORT_MOUSE_POSITION, 10), (V{{evMouseMove, {12, 6}, mbLeft}}));
    EXPECT_EQ(Feed(d, 13, 6, BUTTON1_RELEASED, 20), (V{{evMouseUp, {13, 6}, mbLeft}}));
    EXPECT_EQ(d.ButtonsDown(), 0);
    EXPECT_EQ(Feed(d, 14, 6, REPORT_MOUSE_POSITION, 30), (V{{evMouseMove, {14, 6}, 0}}));
}

// Wheel reports name no button: BUTTON4 scrolls by -1 and BUTTON5 by +1.
TEST(MouseDecode, RightButtonAndWheel) {
    MouseDecoder d;
    EXPECT_EQ(Feed(d, 1, 2, BUTTON3_PRESSED, 0), (V{{evMouseDown, {1, 2}, mbRight}}));
    EXPECT_EQ(Feed(d, 1, 2, BUTTON3_RELEASED, 5), (V{{evMouseUp, {1, 2}, mbRight}}));
    EXPECT_EQ(Feed(d, 3, 4, BUTTON4_PRESSED, 10), (V{{evMouseWheel, {3, 4}, 0, false, -1}}));
    EXPECT_EQ(Feed(d, 3, 4, BUTTON5_PRESSED, 20), (V{{evMouseWheel, {3, 4}, 0, false, 1}}));
}

// A merged click becomes a down and an up at the same cell. A merged double click becomes two such
// pairs, and only the second down is marked double.
TEST(MouseDecode, MergedReportsBecomePressAndRelease) {
    MouseDecoder d;
    EXPECT_EQ(Feed(d, 7, 7, BUTTON1_CLICKED, 0),
              (V{{evMouseDown, {7, 7}, mbLeft}, {evMouseUp, {7, 7}, mbLeft}}));
    MouseDecoder d2;
    EXPECT_EQ(Feed(d2, 7, 7, BUTTON1_DOUBLE_CLICKED, 0), (V{{evMouseDown, {7, 7}, mbLeft},
                                                            {evMouseUp, {7, 7}, mbLeft},
                                                            {evMouseDown, {7, 7}, mbLeft, true},
                                                            {evMouseUp, {7, 7}, mbLeft}}));
}

// The X10 encoding's release does not name the button; curses may set every
// release bit. Only the button that is down goes up.
TEST(MouseDecode, AmbiguousReleaseReleasesTheButtonDown) {
    const mmask_t all = BUTTON1_RELEASED | BUTTON2_RELEASED | BUTTON3_RELEASED;
    MouseDecoder d;
    Feed(d, 4, 4, BUTTON3_PRESSED, 0);
    EXPECT_EQ(Feed(d, 4, 4, all, 10), (V{{evMouseUp, {4, 4}, mbRight}}));
    // With nothing held, the ambiguous release falls back to the left button.
    MouseDecoder fresh;
    EXPECT_EQ(Feed(fresh, 4, 4, all, 10), (V{{evMouseUp, {4, 4}, mbLeft}}));
}

// The gap is counted from the first press at 1000, not from its release at 1050. The limit
// kDoubleClickMs is inclusive, and one millisecond more is a single click. Each case uses a fresh
// decoder so that no earlier click can pair with it.
TEST(MouseDecode, DoubleClickNeedsSameButtonSameCellInTime) {
    struct Case {
        const char* what;
        mmask_t secondPress;
        Point secondWhere;
        int64_t gapMs;
        bool isDouble;
    };
    const Case cases[] = {
        {"quick second click", BUTTON1_PRESSED, {10, 5}, 300, true},
        {"at the limit", BUTTON1_PRESSED, {10, 5}, MouseDecoder::kDoubleClickMs, true},
        {"too slow", BUTTON1_PRESSED, {10, 5}, MouseDecoder::kDoubleClickMs + 1, false},
        {"another cell", BUTTON1_PRESSED, {11, 5}, 100, false},
        {"another button", BUTTON3_PRESSED, {10, 5}, 100, false},
    };
    for (const Case& c : cases) {
        MouseDecoder d;
        Feed(d, 10, 5, BUTTON1_PRESSED, 1000);
        Feed(d, 10, 5, BUTTON1_RELEASED, 1050);
        std::vector<Seen> second =
            Feed(d, c.secondWhere.x, c.secondWhere.y, c.secondPress, 1000 + c.gapMs);
        ASSERT_EQ(second.size(), 1u) << c.what;
        EXPECT_EQ(second[0].what, evMouseDown) << c.what;
        EXPECT_EQ(second[0].doubleClick, c.isDouble) << c.what;
    }
}

// Clicks at 0, 100, 200 and 300 ms give false, true, false, true. A double click uses up its pair,
// so the third click starts a new one.
TEST(MouseDecode, ThirdQuickClickStartsAfresh) {
    MouseDecoder d;
    std::vector<bool> doubles;
    for (int i = 0; i < 4; ++i) {
        std::vector<Seen> s = Feed(d, 2, 2, BUTTON1_CLICKED, i * 100);
        doubles.push_back(s.at(0).doubleClick);
    }
    EXPECT_EQ(doubles, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
}  // namespace ui::term
