// The application: status line, windows on the desktop, menus, resizing,
// the event loop and what reaches the backend.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ui {
namespace {

using testing::Screen;

// Commands numbered from 1000 up are the ones Sink records. cmAreas and cmAlpha come from the File
// menu or the status line, and cmInfo comes only from the status line.
constexpr uint16_t cmAreas = 1000;
constexpr uint16_t cmAlpha = 1001;
constexpr uint16_t cmInfo = 1400;
// Help contexts; each selects the StatusDef whose range contains it, and context 0 selects the
// first.
constexpr uint16_t hcList = 1500;
constexpr uint16_t hcBox = 1501;

// An application with a menu bar and three status lines that records the
// commands it sees.
class TestApp {
  public:
    // Builds on an 80 by 25 screen by default. The File and Window menus sit on row 0 and the
    // status line on the last row, which is the row StatusRow reads.
    explicit TestApp(int width = 80, int height = 25) : screen(width, height) {
        Application& app = *screen.app;
        app.SetMenuBar(std::make_unique<MenuBar>(
            app.MenuBarBounds(),
            std::vector<MenuItem>{
                MenuItem::Submenu("~F~ile",
                                  {MenuItem::Item("~A~reas", cmAreas, AltChar('a'), "Alt-A"),
                                   MenuItem::Item("A~l~pha", cmAlpha, AltChar('l'), "Alt-L"),
                                   MenuItem::Separator(),
                                   MenuItem::Item("E~x~it", cmQuit, AltChar('x'), "Alt-X")}),
                MenuItem::Submenu(
                    "~W~indow",
                    {MenuItem::Item("~N~ext", cmNext, KeyCode(Key::F6), "F6"),
                     MenuItem::Item("~C~lose", cmClose, KeyCode(Key::F3, kmAlt), "Alt-F3")}),
            }));
        app.SetStatusLine(std::make_unique<StatusLine>(
            app.StatusLineBounds(),
            std::vector<StatusDef>{
                {0,
                 0,
                 {{"~Alt-X~ Exit", AltChar('x'), cmQuit},
                  {"~Alt-A~ Areas", AltChar('a'), cmAreas}}},
                {hcList,
                 hcList,
                 {{"~Alt-X~ Exit", AltChar('x'), cmQuit}, {"~Enter~ Info", {}, cmInfo}}},
                {hcBox, hcBox, {{"<ESC> to exit, or select button...", {}, 0}}},
            }));
    }
    Application& app() { return *screen.app; }
    HeadlessBackend& hb() { return *screen.hb; }
    // Reads the last row of the backend's current size, so the result still follows the status
    // line after a Resize.
    std::string StatusRow() { return hb().Row(hb().Size().y - 1); }
    Screen screen;
};

// Notes every command that gets to the bottom of the focus chain.
class Sink : public View {
  public:
    // ofSelectable lets the Sink take focus, so commands routed along the focus chain reach it.
    Sink(const Rect& r, std::vector<uint16_t>& seen) : View(r), seen_(seen) {
        options |= ofSelectable;
    }
    void HandleEvent(Event& e) override {
        View::HandleEvent(e);
        // Only commands 1000 and above are recorded and cleared; lower ones such as cmQuit and
        // cmClose are left in the event.
        if (e.what == evCommand && e.command >= 1000) {
            seen_.push_back(e.command);
            ClearEvent(e);
        }
    }

  private:
    std::vector<uint16_t>& seen_;
};

// Strips trailing spaces only, so leading blanks remain part of the compared text.
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(StatusLine, FollowsTheHelpContextOfTheFocusedView) {
    TestApp t;
    std::vector<std::string> rows;
    // Records the status row at the moment the script reaches each Then.
    auto note = [&] { rows.push_back(Trimmed(t.StatusRow())); };
    auto* w = t.app().GetDesktop()->Insert(std::make_unique<Window>(Rect(0, 0, 40, 10), "List", 1));
    auto* list = w->Insert(std::make_unique<InputLine>(Rect(1, 1, 20, 2), 5));
    list->helpCtx = hcList;
    // An open menu has context 0, whatever the window behind it has.
    t.hb().Then(note).Key(Key::F10).Then(note).Key(Key::Esc).Then(note);
    t.hb().Key(Key::F3, kmAlt).Then(note);
    t.app().Run();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], " Alt-X Exit  Enter Info");
    EXPECT_EQ(rows[1], " Alt-X Exit  Alt-A Areas");
    EXPECT_EQ(rows[2], " Alt-X Exit  Enter Info");
    EXPECT_EQ(rows[3], " Alt-X Exit  Alt-A Areas");

    // A dialog with its own context (its button has none) shows the caption.
    Dialog d(Rect(10, 5, 40, 12), "Message");
    d.helpCtx = hcBox;
    d.Insert(std::make_unique<Button>(Rect(2, 3, 10, 5), "~O~k", cmOK, bfDefault));
    t.hb().Then(note).Key(Key::Esc);
    // ExecView runs the dialog modally; the note taken before Esc sees the dialog's hcBox line.
    t.app().ExecView(d);
    EXPECT_EQ(rows.back(), " <ESC> to exit, or select button...");
}

TEST(StatusLine, KeysAndClicksBecomeCommands) {
    TestApp t;
    std::vector<uint16_t> seen;
    auto* w = t.app().GetDesktop()->Insert(std::make_unique<Window>(Rect(0, 0, 40, 10), "List", 1));
    auto* sink = w->Insert(std::make_unique<Sink>(Rect(1, 1, 20, 2), seen));
    sink->helpCtx = hcList;
    // " ~Alt-X~ Exit " takes columns 0-11, " ~Enter~ Info " 12-23.
    t.hb().Click(15, 24).Press(15, 24).Release(40, 24).Key(Key::Enter);
    EXPECT_EQ(t.app().Run(), cmQuit);
    EXPECT_EQ(seen, std::vector<uint16_t>{cmInfo});

    t.hb().Alt('x').Type("never read");
    EXPECT_EQ(t.app().Run(), cmQuit);
    // Alt-X quits before any of the ten typed characters of "never read" is consumed.
    EXPECT_EQ(t.hb().Remaining(), 10u);
}

TEST(StatusLine, HotLettersAreHighlighted) {
    TestApp t;
    t.app().Redraw();
    // Column 0 of the status row is blank, so column 1 holds the first character of Alt-X.
    EXPECT_EQ(t.hb().AttrAt(1, 24), kMenuShortcut);  // "A" of Alt-X
    EXPECT_EQ(t.hb().AttrAt(7, 24), kMenuNormal);    // "E" of Exit
    EXPECT_EQ(t.hb().AttrAt(1, 0), kMenuNormal);     // blank before "File"
    EXPECT_EQ(t.hb().AttrAt(2, 0), kMenuShortcut);   // "F"
    // With no windows, desktop cells show the background character and attribute.
    EXPECT_EQ(t.hb().At(5, 5).ch, kBackgroundChar);
    EXPECT_EQ(t.hb().AttrAt(5, 5), kBackgroundAttr);
}

TEST(Desktop, WindowNumbersAltDigitsNextAndPrev) {
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> keys;
        // Windows 1, 2 and 3 are inserted in that order, so window 3 starts in front.
        std::vector<int> order;  // window numbers back to front
    };
    const Case cases[] = {
        {"as inserted", [](auto&) {}, {1, 2, 3}},
        {"Alt-1", [](auto& hb) { hb.Alt('1'); }, {2, 3, 1}},
        {"Alt-2 then Alt-3", [](auto& hb) { hb.Alt('2').Alt('3'); }, {1, 2, 3}},
        {"Alt-9 with no such window", [](auto& hb) { hb.Alt('9'); }, {1, 2, 3}},
        {"Next (F6)", [](auto& hb) { hb.Key(Key::F6); }, {2, 3, 1}},
        {"Next three times",
         [](auto& hb) { hb.Key(Key::F6).Key(Key::F6).Key(Key::F6); },
         {1, 2, 3}},
        {"Prev", [](auto& hb) { hb.Push(Event::Command(cmPrev)); }, {3, 1, 2}},
        {"Next undoes Prev",
         [](auto& hb) { hb.Push(Event::Command(cmPrev)).Key(Key::F6); },
         {1, 2, 3}},
        {"a click on a window behind", [](auto& hb) { hb.Click(1, 3); }, {2, 3, 1}},
        {"Close (Alt-F3) takes the front one", [](auto& hb) { hb.Key(Key::F3, kmAlt); }, {1, 2}},
    };
    for (const Case& c : cases) {
        TestApp t;
        Desktop* desk = t.app().GetDesktop();
        for (int n = 1; n <= 3; ++n)
            desk->Insert(std::make_unique<Window>(Rect(n * 2 - 2, n - 1, 40 + n, 12 + n), "W", n));
        c.keys(t.hb());
        t.app().Run();
        std::vector<int> order;
        for (size_t i = 0; i < desk->Count(); ++i)
            order.push_back(static_cast<Window*>(desk->At(i))->number);
        EXPECT_EQ(order, c.order) << c.name;
        // In every case focus follows the front window.
        EXPECT_EQ(desk->Current(), desk->FrontWindow()) << c.name;
    }
}

TEST(Window, FrameShowsTitleNumberAndIcons) {
    TestApp t;
    Desktop* desk = t.app().GetDesktop();
    desk->Insert(std::make_unique<Window>(Rect(0, 0, 30, 5), "Back", 1));
    desk->Insert(std::make_unique<Window>(Rect(2, 6, 32, 11), "Front", 2));
    t.app().Redraw();
    // The back window is drawn with a passive single-line frame, its title centred and its number
    // near the right.
    EXPECT_EQ(t.hb().Text(Rect(0, 1, 30, 2)), "┌─────────── Back ─────────1─┐");
    // The front window's active frame is double-lined and shows the close icon [■] at the left and
    // the zoom icon [↑] at the right.
    EXPECT_EQ(t.hb().Text(Rect(2, 7, 32, 8)), "╔═[■]══════ Front ═════2═[↑]═╗");
    EXPECT_EQ(t.hb().Text(Rect(2, 11, 32, 12)), "╚═══════════════════════════─┘");
    // Column 5 of screen row 7 is the ■ of the close icon, which starts at the window's left edge,
    // column 2.
    EXPECT_EQ(t.hb().AttrAt(5, 7), PaletteAttr(PaletteKind::Blue, Role::FrameIcon));
    EXPECT_EQ(t.hb().AttrAt(2, 7), PaletteAttr(PaletteKind::Blue, Role::FrameActive));
    EXPECT_EQ(t.hb().AttrAt(0, 1), PaletteAttr(PaletteKind::Blue, Role::FramePassive));
}

TEST(Window, MovesAndResizesByMouseAndKeyboard) {
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> script;
        Rect bounds;
    };
    // The window starts at (10, 5, 40, 15) on the desktop: screen rows 6 to 15.
    const Case cases[] = {
        {"drag the title",
         [](auto& hb) { hb.Press(20, 6).Move(25, 8).Move(30, 10).Release(30, 10); },
         Rect(20, 9, 50, 19)},
        {"drag the corner", [](auto& hb) { hb.Press(39, 15).Move(44, 17).Release(44, 17); },
         Rect(10, 5, 45, 17)},
        {"corner below the minimum", [](auto& hb) { hb.Press(39, 15).Move(12, 7).Release(12, 7); },
         Rect(10, 5, 26, 11)},
        {"keyboard move, Enter keeps",
         [](auto& hb) {
             // Plain arrows move the window by one cell while sizing; Shift-arrows change its size
             // instead.
             hb.Push(Event::Command(cmResize)).Key(Key::Right).Key(Key::Down).Key(Key::Enter);
         },
         Rect(11, 6, 41, 16)},
        {"keyboard size with Shift",
         [](auto& hb) {
             hb.Push(Event::Command(cmResize))
                 .Key(Key::Left, kmShift)
                 .Key(Key::Up, kmShift)
                 .Key(Key::Enter);
         },
         Rect(10, 5, 39, 14)},
        {"Esc puts it back",
         [](auto& hb) { hb.Push(Event::Command(cmResize)).Key(Key::Right).Key(Key::Esc); },
         Rect(10, 5, 40, 15)},
        {"zoom icon", [](auto& hb) { hb.Click(36, 6); }, Rect(0, 0, 80, 23)},
        {"zoom twice", [](auto& hb) { hb.Click(36, 6).Click(76, 1); }, Rect(10, 5, 40, 15)},
        {"double click on the title", [](auto& hb) { hb.DoubleClick(20, 6); }, Rect(0, 0, 80, 23)},
    };
    for (const Case& c : cases) {
        TestApp t;
        auto* w =
            t.app().GetDesktop()->Insert(std::make_unique<Window>(Rect(10, 5, 40, 15), "Move", 1));
        c.script(t.hb());
        t.app().Run();
        EXPECT_EQ(w->Bounds(), c.bounds) << c.name;
    }
}

// Notes its own destruction.
struct Flag : View {
    // The referenced bool is set when the view is destroyed, so a test can see when its owning
    // window frees its children.
    explicit Flag(bool& f) : View(Rect(1, 1, 2, 2)), f_(f) {}
    ~Flag() override { f_ = true; }
    bool& f_;
};

TEST(Window, CloseIconAndCloseCommand) {
    TestApp t;
    Desktop* desk = t.app().GetDesktop();
    auto* one = desk->Insert(std::make_unique<Window>(Rect(0, 0, 30, 10), "One", 1));
    auto* two = desk->Insert(std::make_unique<Window>(Rect(5, 5, 35, 15), "Two", 2));
    bool oneGone = false, twoGone = false, twoGoneBeforeNextEvent = false;
    one->Insert(std::make_unique<Flag>(oneGone));
    two->Insert(std::make_unique<Flag>(twoGone));
    size_t afterIcon = 0;
    // Window two's top frame is screen row 6, and column 8 is the ■ of its close icon. The Then
    // callback shows that the window had already been removed and destroyed before the next
    // scripted step.
    t.hb().Click(8, 6).Then([&] {
        afterIcon = desk->Count();
        twoGoneBeforeNextEvent = twoGone;
    });
    t.app().Run();
    EXPECT_EQ(afterIcon, 1u);
    EXPECT_TRUE(twoGoneBeforeNextEvent);
    EXPECT_EQ(desk->Current(), one);

    // Closing from outside every loop, the way a view sends Close to the
    // current modal view: the window goes at once, its object when released.
    EXPECT_EQ(Message(t.app().TopView(), evCommand, cmClose), one);
    EXPECT_EQ(desk->Count(), 0u);
    EXPECT_EQ(desk->Current(), nullptr);
    // The window has left the desktop, but its object and its children still exist until
    // ReleaseClosed.
    EXPECT_FALSE(oneGone);
    t.app().ReleaseClosed();
    EXPECT_TRUE(oneGone);
}

TEST(Menu, OpensChoosesAndCloses) {
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> keys;
        std::vector<uint16_t> commands;
    };
    const Case cases[] = {
        {"F10, Enter chooses the first item",
         [](auto& hb) { hb.Key(Key::F10).Key(Key::Enter); },
         {cmAreas}},
        {"F10, Down, Enter",
         [](auto& hb) { hb.Key(Key::F10).Key(Key::Down).Key(Key::Enter); },
         {cmAlpha}},
        {"Down skips the separator",
         [](auto& hb) {
             // Down goes from Areas to Alpha and then skips the separator to Exit; Up comes back
             // to Alpha.
             hb.Key(Key::F10).Key(Key::Down).Key(Key::Down).Key(Key::Up).Key(Key::Enter);
         },
         {cmAlpha}},
        {"Alt-F then a letter", [](auto& hb) { hb.Alt('f').Char('l'); }, {cmAlpha}},
        {"Esc closes without a command", [](auto& hb) { hb.Alt('f').Key(Key::Esc); }, {}},
        {"Right moves to the next menu",
         [](auto& hb) { hb.Alt('f').Key(Key::Right).Char('c'); },
         {cmClose}},
        {"hot key from anywhere", [](auto& hb) { hb.Alt('a'); }, {cmAreas}},
        {"click the title, then the item", [](auto& hb) { hb.Click(2, 0).Click(4, 3); }, {cmAlpha}},
        {"press, drag and release on an item",
         [](auto& hb) { hb.Press(2, 0).Move(4, 2).Release(4, 2); },
         {cmAreas}},
        {"a click elsewhere closes it", [](auto& hb) { hb.Key(Key::F10).Click(60, 12); }, {}},
    };
    for (const Case& c : cases) {
        TestApp t;
        std::vector<uint16_t> seen;
        auto* w =
            t.app().GetDesktop()->Insert(std::make_unique<Window>(Rect(0, 0, 70, 20), "W", 1));
        w->Insert(std::make_unique<Sink>(Rect(1, 1, 20, 2), seen));
        c.keys(t.hb());
        t.app().Run();
        std::vector<uint16_t> got = seen;
        // The window takes Close itself.
        if (t.app().GetDesktop()->Count() == 0) got.push_back(cmClose);
        EXPECT_EQ(got, c.commands) << c.name;
        // A count of 3 is what the application has with no menu box still inserted.
        EXPECT_EQ(t.app().Count(), 3u) << c.name << ": the menu box is gone";
    }
}

TEST(Menu, ExitItemEndsTheRun) {
    TestApp t;
    bool closedAfter = false;
    // 'x' is Exit's hot letter, so cmQuit ends the run before the script reaches the Then.
    t.hb().Key(Key::F10).Char('x').Then([&] { closedAfter = true; });
    EXPECT_EQ(t.app().Run(), cmQuit);
    EXPECT_FALSE(closedAfter);
}

TEST(Application, CtrlCQuitsTheMainLoopOnly) {
    {
        TestApp t;
        bool after = false;
        t.hb().Char('c', kmCtrl).Then([&] { after = true; });
        EXPECT_EQ(t.app().Run(), cmQuit);
        EXPECT_FALSE(after);
    }
    {
        // Inside a dialog it is the dialog's key: the box stays up.
        TestApp t;
        Dialog d(Rect(5, 2, 30, 10), "Box");
        bool open = false;
        // The callback runs after Ctrl-C has been handled, so sfModal is still set; the dialog
        // ends only when the script runs out.
        t.hb().Char('c', kmCtrl).Then([&] { open = d.GetState(sfModal); });
        t.app().ExecView(d);
        EXPECT_TRUE(open);
    }
}

TEST(Application, ResizeLaysOutByGrowModes) {
    TestApp t;
    auto* fixed =
        t.app().GetDesktop()->Insert(std::make_unique<Window>(Rect(2, 2, 30, 10), "Fixed", 1));
    fixed->growMode = 0;
    auto* follow =
        t.app().GetDesktop()->Insert(std::make_unique<Window>(Rect(0, 0, 80, 23), "Follow", 2));
    // With gfGrowHiX and gfGrowHiY, the right and bottom edges move by the screen's growth: 80 to
    // 100 wide, 23 to 28 tall.
    follow->growMode = gfGrowHiX | gfGrowHiY;
    auto* bar = follow->StandardScrollBar();
    // gfGrowHiX moves only the right edge, so the line widens from 79 to 99 and keeps its row.
    auto* inner = follow->Insert(std::make_unique<InputLine>(Rect(1, 1, 79, 2), 10));
    inner->growMode = gfGrowHiX;
    std::string lastRow;
    t.hb().Resize(100, 30).Then([&] { lastRow = Trimmed(t.hb().Row(29)); });
    t.app().Run();
    // At 100 by 30 the menu bar takes row 0, the status line row 29, and the desktop the 28 rows
    // between.
    EXPECT_EQ(t.app().GetDesktop()->Bounds(), Rect(0, 1, 100, 29));
    EXPECT_EQ(t.app().GetMenuBar()->Bounds(), Rect(0, 0, 100, 1));
    EXPECT_EQ(t.app().GetStatusLine()->Bounds(), Rect(0, 29, 100, 30));
    EXPECT_EQ(fixed->Bounds(), Rect(2, 2, 30, 10));
    EXPECT_EQ(follow->Bounds(), Rect(0, 0, 100, 28));
    // The scroll bar sits on the window's right edge, column 99, between the top and bottom frame
    // rows.
    EXPECT_EQ(bar->Bounds(), Rect(99, 1, 100, 27));
    EXPECT_EQ(inner->Bounds(), Rect(1, 1, 99, 2));
    EXPECT_EQ(lastRow, " Alt-X Exit  Alt-A Areas");
}

// Windows that scale with the desktop come back to where they stood after a
// resize to a small screen and back; one moved on purpose on the small screen
// scales from its new place.
TEST(Application, RelativeWindowsDoNotDriftOverResizes) {
    TestApp t;
    std::vector<Window*> cascade;
    for (int i = 0; i < 3; ++i)
        cascade.push_back(t.app().GetDesktop()->Insert(
            std::make_unique<Window>(Rect(i, i, 80, 23), "Cascade", i + 1)));
    Window* moved = cascade[2];
    // At 33 by 9 the desktop is 33 by 7. Moving to (4, 1) there and scaling back to 80 by 23 gives
    // 4 × 80 / 33 ≈ 9.7 and 1 × 23 / 7 ≈ 3.3, which match the expected origin (10, 3).
    t.hb().Resize(60, 15).Resize(33, 9).Then([&] { moved->MoveTo(4, 1); });
    t.hb().Resize(80, 25);
    t.app().Run();
    EXPECT_EQ(cascade[0]->Bounds(), Rect(0, 0, 80, 23));
    EXPECT_EQ(cascade[1]->Bounds(), Rect(1, 1, 80, 23));
    EXPECT_EQ(moved->Origin(), Point(10, 3));
}

// A modal box placed for a bigger screen is moved inside, keeping its size;
// one bigger than the desktop shows from its top-left corner.
TEST(Application, ModalBoxesComeInsideTheDesktop) {
    struct Case {
        const char* what;
        Rect placed;
        Rect shown;
    } cases[] = {
        {"fits", Rect(10, 2, 52, 9), Rect(10, 2, 52, 9)},
        {"off the right and bottom", Rect(30, 10, 72, 17), Rect(18, 6, 60, 13)},
        {"wider and taller", Rect(5, 2, 80, 20), Rect(0, 0, 75, 18)},
    };
    for (const Case& c : cases) {
        // On a 60 by 15 screen the desktop is 60 by 13.
        TestApp t(60, 15);
        Dialog d(c.placed, "Box");
        Rect seen;
        // The bounds are read once the dialog runs, after it has been placed; Esc then ends it.
        t.hb().Then([&] { seen = d.Bounds(); }).Key(Key::Esc);
        t.app().ExecView(d);
        EXPECT_EQ(seen, c.shown) << c.what;
    }
}

TEST(Application, OnlyChangedCellsReachTheBackend) {
    TestApp t;
    Dialog d(Rect(10, 5, 40, 12), "Edit");
    d.Insert(std::make_unique<InputLine>(Rect(2, 2, 20, 3), 10));
    int first = -1, idle = -1, typed = -1;
    t.hb()
        .Then([&] { first = t.app().LastPutCount(); })
        .Push(Event{})
        .Then([&] { idle = t.app().LastPutCount(); })
        .Char('a')
        .Then([&] { typed = t.app().LastPutCount(); })
        .Key(Key::Home)
        .Then([&] {
            EXPECT_EQ(t.app().LastPutCount(), 0);
            // The dialog's origin (10, 5) on the desktop is screen (10, 6), so the line's left
            // edge is screen column 12 on row 8. Home places the cursor one column to the right of
            // that edge.
            EXPECT_EQ(t.hb().CursorPos(), (Point{13, 8}));
            EXPECT_TRUE(t.hb().CursorVisible());
        });
    t.app().ExecView(d);
    // The first frame sends all 80 × 25 cells. An empty event changes nothing, typing 'a' changes
    // one cell, and Home only moves the cursor.
    EXPECT_EQ(first, 80 * 25);
    EXPECT_EQ(idle, 0);
    EXPECT_EQ(typed, 1);
}

TEST(Application, RunningOutOfInputEndsEveryLoop) {
    // The application's handler opens a box on a command; the script ends
    // before either is closed. The box ends with Cancel, the run with Quit.
    struct Fixture : TestApp {
        uint16_t boxResult = 0;
    } t;
    struct Opener : View {
        Opener(const Rect& r, uint16_t& result) : View(r), result_(result) {
            options |= ofSelectable;
        }
        void HandleEvent(Event& e) override {
            View::HandleEvent(e);
            if (e.what == evCommand && e.command == cmAreas) {
                ClearEvent(e);
                Dialog d(Rect(5, 5, 30, 10), "Box");
                // Runs the box from inside a command handler, nested in the application's own Run.
                result_ = App()->ExecView(d);
            }
        }
        uint16_t& result_;
    };
    auto* w = t.app().GetDesktop()->Insert(std::make_unique<Window>(Rect(0, 0, 40, 10), "W", 1));
    w->Insert(std::make_unique<Opener>(Rect(1, 1, 5, 2), t.boxResult));
    // The status line's Alt-A sends cmAreas to the focused Opener; the script ends while its box
    // is still open.
    t.hb().Alt('a');
    EXPECT_EQ(t.app().Run(), cmQuit);
    EXPECT_EQ(t.boxResult, cmCancel);
    EXPECT_TRUE(t.app().InputClosed());
}

// Work that runs long inside a command draws its own progress and polls for
// keys between steps; the loop around it is not entered meanwhile.
TEST(Application, LongWorkDrawsAndPollsWithoutWaiting) {
    TestApp t;
    struct Worker : View {
        explicit Worker(const Rect& r) : View(r) { options |= ofSelectable; }
        void HandleEvent(Event& e) override {
            View::HandleEvent(e);
            if (e.what != evCommand || e.command != cmAreas) return;
            ClearEvent(e);
            Application& app = *App();
            auto* text = app.GetDesktop()->Insert(
                std::make_unique<StaticText>(Rect(2, 2, 20, 3), std::string()));
            // The queued 'q' is returned before anything the backend holds.
            app.PutEvent(Event::Char('q'));
            for (int step = 1;; ++step) {
                text->SetText("step " + std::to_string(step));
                app.Redraw();
                Event got;
                // PollEvent does not wait; it returns false as soon as nothing is pending, which
                // ends the work.
                if (!app.PollEvent(got)) break;
                polled.push_back(got);
            }
            // Removes the progress text from the desktop before the handler returns.
            app.GetDesktop()->Remove(text);
        }
        std::vector<Event> polled;
    };
    auto* w = t.app().GetDesktop()->Insert(std::make_unique<Window>(Rect(0, 0, 40, 10), "W", 1));
    auto* worker = w->Insert(std::make_unique<Worker>(Rect(1, 1, 5, 2)));
    std::string seenAtStep2;
    t.hb()
        .Alt('a')
        .Then([&] { seenAtStep2 = t.hb().Text(Rect(2, 3, 20, 4)); })
        .Char('x')
        .Resize(100, 30)
        .Key(Key::Esc);
    EXPECT_EQ(t.app().Run(), cmQuit);  // the loop resumes, then the script is used up

    // The queued key first, then the backend's; the resize is applied on the
    // way and not handed out; an empty backend ends the polling at once.
    ASSERT_EQ(worker->polled.size(), 3u);
    EXPECT_EQ(worker->polled[0].key, (KeyEvent{Key::Char, 'q', 0}));
    EXPECT_EQ(worker->polled[1].key, (KeyEvent{Key::Char, 'x', 0}));
    EXPECT_EQ(worker->polled[2].key, KeyCode(Key::Esc));
    EXPECT_EQ(t.app().GetDesktop()->Bounds(), Rect(0, 1, 100, 29));
    // What the work drew reached the screen while it ran.
    EXPECT_EQ(Trimmed(seenAtStep2), "step 2");
}

// A headless screen that leaves double clicks to the layer, as a terminal does.
class UntimedBackend : public HeadlessBackend {
  public:
    using HeadlessBackend::HeadlessBackend;
    // Returning false makes the application time double clicks itself.
    bool ReportsDoubleClicks() const override { return false; }
};

TEST(Application, TimesDoubleClicksTheBackendLeavesToIt) {
    struct Case {
        const char* name;
        std::vector<Point> presses;
        std::vector<bool> doubles;
    };
    const Case cases[] = {
        {"two presses on one cell", {{5, 5}, {5, 5}}, {false, true}},
        {"two cells", {{5, 5}, {6, 5}}, {false, false}},
        {"a third press starts again", {{5, 5}, {5, 5}, {5, 5}}, {false, true, false}},
    };
    // Covers the whole desktop and records the doubleClick flag of each press.
    struct Clicks : View {
        explicit Clicks(std::vector<bool>& seen) : View(Rect(0, 0, 80, 23)), seen_(seen) {}
        void HandleEvent(Event& e) override {
            if (e.what == evMouseDown) {
                seen_.push_back(e.mouse.doubleClick);
                ClearEvent(e);
            }
        }
        std::vector<bool>& seen_;
    };
    for (const Case& c : cases) {
        auto backend = std::make_unique<UntimedBackend>(80, 25);
        // A reference is kept before the move, because the Application takes ownership of the
        // backend.
        HeadlessBackend& hb = *backend;
        Application app(std::move(backend));
        std::vector<bool> seen;
        app.GetDesktop()->Insert(std::make_unique<Clicks>(seen));
        for (Point p : c.presses) hb.Click(p.x, p.y);
        app.Run();
        EXPECT_EQ(seen, c.doubles) << c.name;
    }
}

TEST(Application, MonochromeFollowsTheBackend) {
    Screen colour(80, 25, 256);
    Screen mono(80, 25, 0);
    // The third Screen argument decides the result: the screen built with 256 is in colour and the
    // one built with 0 is monochrome.
    EXPECT_FALSE(colour.app->Monochrome());
    EXPECT_TRUE(mono.app->Monochrome());
}

}  // namespace
}  // namespace ui
