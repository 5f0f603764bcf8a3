// Special lists of the sample issue in a real terminal: a list's colours as
// the terminal shows them, scrolling to its end, and its export.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_issue.h"
#include "special/special_list.h"
#include "tmux_session.h"
#include "ui/cp437.h"

namespace {

// What the terminal shows a cell with: the colours as SGR numbers (30-37 and
// 90-97 foregrounds, 40-47 and 100-107 backgrounds, 1000 + an entry of the
// 256-colour set past its first 16; 0 the default) and blink.
struct Look {
    int fg = 0;
    int bg = 0;
    bool blink = false;
};

// Plays the SGR sequences of a screen captured with its attributes, up to
// the first place where the text shows; false when it does not show.
bool LookOf(const std::string& screen, const std::string& text, Look& look) {
    const std::size_t end = screen.find(text);
    if (end == std::string::npos) return false;
    look = {};
    for (std::size_t i = 0; i < end; ++i) {
        if (screen[i] != '\x1b' || i + 1 >= end || screen[i + 1] != '[') continue;
        const std::size_t m = screen.find_first_not_of("0123456789;", i + 2);
        if (m == std::string::npos || screen[m] != 'm') continue;
        std::vector<int> params;
        std::stringstream ss(screen.substr(i + 2, m - i - 2));
        for (std::string p; std::getline(ss, p, ';');)
            params.push_back(p.empty() ? 0 : std::stoi(p));
        if (params.empty()) params.push_back(0);
        for (std::size_t k = 0; k < params.size(); ++k) {
            const int p = params[k];
            if (p == 0) {
                look = {};
            } else if (p == 5) {
                look.blink = true;
            } else if (p == 25) {
                look.blink = false;
            } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
                look.fg = p;
            } else if (p == 39) {
                look.fg = 0;
            } else if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) {
                look.bg = p;
            } else if (p == 49) {
                look.bg = 0;
            } else if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
                // A 256-colour index: its first 16 are the SGR colours, the
                // others are told as 1000 + the index.
                const int n = params[k + 2];
                const int sgr = n < 8 ? 30 + n : 90 + (n - 8);
                (p == 38 ? look.fg : look.bg) = n >= 16 ? 1000 + n : p == 38 ? sgr : sgr + 10;
                k += 2;
            }
        }
        i = m;
    }
    return true;
}

std::string Trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

TEST(SpecialE2E, AColouredListScrolledToItsEndAndExported) {
    SampleIssueCopy issue;
    ASSERT_TRUE(issue.Ok());

    // The sample's first list (longer than a screen) and its last one (with
    // the blinking line), as the files hold them.
    const auto index = ReadSpecialIndex(issue.Dir() + "special.inx");
    ASSERT_TRUE(index && index->size() == 4u);
    const auto lines = ReadSpecialLines(issue.Dir() + "special.txt", index->front());
    ASSERT_TRUE(lines && lines->size() > 21u);
    const std::string heading = Trimmed(lines->front().Text.view());
    const std::string last = Trimmed(lines->back().Text.view());
    ASSERT_EQ(lines->front().Attr, 0x1E);  // yellow on blue
    ASSERT_EQ(lines->back().Attr, 0x1A);   // light green on blue
    std::string exported;
    for (const TSpecialLine& l : *lines) exported += l.Text.str() + "\r\n";

    TmuxSession s(issue.Program(), issue.Dir());
    ASSERT_TRUE(s.WaitFor("Welcome!")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Welcome!")) << s.Screen();

    s.Keys("M-p");
    ASSERT_TRUE(s.WaitFor("Choose Option")) << s.Screen();
    EXPECT_TRUE(s.WaitFor(ui::Cp437ToUtf8(index->back().Title))) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor(index->front().Title)) << s.Screen();
    ASSERT_TRUE(s.WaitFor(heading)) << s.Screen();
    Look look;
    ASSERT_TRUE(LookOf(s.ScreenWithAttributes(), heading, look));
    // With 256 colours, the entries nearest the PC's colours.
    EXPECT_EQ(look.fg, 1227);  // bright yellow #FFFF5F
    EXPECT_EQ(look.bg, 1019);  // blue #0000AF
    EXPECT_FALSE(look.blink);

    // The last line comes onto the bottom row of the window, above its frame.
    EXPECT_EQ(s.Screen().find(last), std::string::npos);
    s.Keys("End");
    ASSERT_TRUE(s.WaitFor(last)) << s.Screen();
    {
        std::istringstream rows(s.Screen());
        std::vector<std::string> row;
        for (std::string r; std::getline(rows, r);) row.push_back(r);
        ASSERT_GE(row.size(), 23u);
        EXPECT_NE(row[22].find(last), std::string::npos) << s.Screen();
    }
    ASSERT_TRUE(LookOf(s.ScreenWithAttributes(), last, look));
    EXPECT_EQ(look.fg, 1083);  // bright green #5FFF5F
    EXPECT_EQ(look.bg, 1019);

    // Export/Ascii, "Selected", and the offered name.
    s.Keys("M-e");
    s.Keys("a");
    ASSERT_TRUE(s.WaitFor("Verify")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Export Special")) << s.Screen();
    EXPECT_TRUE(s.WaitFor("spec.txt")) << s.Screen();
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitGone("Export Special")) << s.Screen();
    const std::string out = issue.Dir() + "spec.txt";
    for (int i = 0; i < 100 && bbstest::ReadFile(out) != exported; ++i) usleep(20000);
    EXPECT_EQ(bbstest::ReadFile(out), exported);

    // The last list's blinking line blinks.
    s.Keys("M-p");
    ASSERT_TRUE(s.WaitFor("Choose Option")) << s.Screen();
    s.Keys("End");
    s.Keys("Enter");
    ASSERT_TRUE(s.WaitFor("Deadline")) << s.Screen();
    ASSERT_TRUE(LookOf(s.ScreenWithAttributes(), "Deadline", look));
    EXPECT_TRUE(look.blink);
    EXPECT_EQ(look.fg, 1203);  // light red #FF5F5F
    EXPECT_EQ(look.bg, 1016);  // on black

    s.Keys("Escape");
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitGone(heading)) << s.Screen();
    s.Keys("M-x");
    EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
