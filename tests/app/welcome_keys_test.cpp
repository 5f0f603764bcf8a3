// The keys the Welcome box names close it and do what they say; the box's
// own ways to close (Enter, Esc, the Ok button) only close it.
#include <functional>
#include <string>

#include "app_fixture.h"
#include "ui/event.h"

using apptest::Board;
using apptest::IssueTest;

namespace {

class WelcomeKeys : public IssueTest {
  protected:
    void SetUp() override {
        IssueTest::SetUp();
        WriteAreas({{{"011", "Johannesburg", "Gauteng", "5:7101"}}});
        WriteBoards({Board("Zulu Board", "011", "Zed"), Board("Alpha Board", "011", "Al")});
        WriteControl("9", "1994");
    }
};

TEST_F(WelcomeKeys, EachKeyTheBoxNamesDoesWhatItSays) {
    struct Case {
        const char* name;
        std::function<void(ui::HeadlessBackend&)> press;
        // On the screen once the key has been handled ("" when the run ends).
        const char* shows;
    } cases[] = {
        {"Alt-A", [](ui::HeadlessBackend& hb) { hb.Alt('a'); }, "Choose Area"},
        {"Alt-L", [](ui::HeadlessBackend& hb) { hb.Alt('l'); }, "Alphabetic Listing"},
        // The File menu open: its key hints are on no other part of the screen.
        {"F10", [](ui::HeadlessBackend& hb) { hb.Key(ui::Key::F10); }, "Alt-C"},
        {"Alt-X", [](ui::HeadlessBackend& hb) { hb.Alt('x'); }, ""},
        {"Ctrl-C", [](ui::HeadlessBackend& hb) { hb.Char('c', ui::kmCtrl); }, ""},
        {"Enter", [](ui::HeadlessBackend& hb) { hb.Key(ui::Key::Enter); }, "Alt-X Exit"},
        {"Esc", [](ui::HeadlessBackend& hb) { hb.Key(ui::Key::Esc); }, "Alt-X Exit"},
        // The Ok button: the box at (20, 1) of the desktop, the button at
        // (17, 18) in it.
        {"Ok clicked", [](ui::HeadlessBackend& hb) { hb.Click(39, 20); }, "Alt-X Exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeApp();
        bool boxUp = false, stillRunning = false;
        std::string after;
        hb_->Then([&] { boxUp = hb_->Text().find("Welcome!") != std::string::npos; });
        c.press(*hb_);
        hb_->Then([&] {
            stillRunning = true;
            after = hb_->Text();
        });
        hb_->Key(ui::Key::Esc);
        hb_->Alt('x');
        app_->RunProgram();
        EXPECT_TRUE(boxUp);
        const std::string shows = c.shows;
        if (shows.empty()) {
            // Ended by the key itself: nothing after it was read.
            EXPECT_FALSE(stillRunning) << after;
            EXPECT_EQ(hb_->Remaining(), 3u);
            continue;
        }
        ASSERT_TRUE(stillRunning);
        EXPECT_EQ(after.find("Welcome!"), std::string::npos) << after;
        EXPECT_NE(after.find(shows), std::string::npos) << after;
        EXPECT_EQ(hb_->Remaining(), 0u);
    }
}

}  // namespace
