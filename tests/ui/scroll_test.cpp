// Scroll bars in the post-processing phase, scrollers and list viewers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ui {
namespace {

using testing::Screen;

// A scroller that takes Down only when asked to, like a list that moves its
// own highlight until the last row.
class Page : public Scroller {
  public:
    Page(const Rect& r, ScrollBar* bar) : Scroller(r, nullptr, bar) {
        options |= ofSelectable;
        growMode = gfGrowHiX | gfGrowHiY;
    }
    // The base class handles the event first, and the Down key is cleared afterwards. When
    // takeDown is set, the post-processing scroll bar never sees Down, so its position stays at
    // 40.
    void HandleEvent(Event& e) override {
        Scroller::HandleEvent(e);
        if (takeDown && IsKey(e, Key::Down)) ClearEvent(e);
    }
    void Draw(Canvas& c) override {
        for (int y = 0; y < c.Height(); ++y) {
            std::string line = "line " + std::to_string(Delta().y + y);
            c.Fill(Rect(0, y, c.Width(), y + 1), ' ', Attr(Role::ScrollerText));
            c.Text(0, y, line, Attr(Role::ScrollerText));
        }
    }
    bool takeDown = false;
};

// The window spans rows 0 to 12, so its interior is 10 rows. A limit of 100 lines gives a top
// position from 0 to 90. Starting at 40 lets moves in both directions show.
struct PageWindow {
    explicit PageWindow(Screen& s) {
        // Interior 10 rows high over 100 lines: positions 0 to 90.
        window =
            s.app->GetDesktop()->Insert(std::make_unique<Window>(Rect(0, 0, 30, 12), "Page", 1));
        bar = window->StandardScrollBar(true);
        page = window->Insert(std::make_unique<Page>(Rect(1, 1, 29, 11), bar));
        page->SetLimit(28, 100);
        page->ScrollTo(0, 40);
    }
    Window* window;
    ScrollBar* bar;
    Page* page;
};

// Paging moves by the height less one: PgDn gives 40 + 9 = 49 and PgUp gives 40 - 9 = 31. Ctrl
// with a page key goes to an end, 0 or 90. Ctrl-X is character 0x18 and acts like Down.
TEST(ScrollBar, TakesTheKeysTheFocusedViewLeft) {
    struct Case {
        const char* name;
        Event key;
        bool viewTakesDown;
        int position;
    };
    const Case cases[] = {
        {"Down", Event::KeyDown(Key::Down), false, 41},
        {"Down taken by the view", Event::KeyDown(Key::Down), true, 40},
        {"Up", Event::KeyDown(Key::Up), false, 39},
        {"PgDn", Event::KeyDown(Key::PgDn), false, 49},
        {"PgUp", Event::KeyDown(Key::PgUp), false, 31},
        {"Ctrl-PgUp", Event::KeyDown(Key::PgUp, kmCtrl), false, 0},
        {"Ctrl-PgDn", Event::KeyDown(Key::PgDn, kmCtrl), false, 90},
        {"Ctrl-X", Event::Char(0x18), false, 41},
        {"Home is not the bar's", Event::KeyDown(Key::Home), false, 40},
    };
    // Each case builds a new Screen and window, so no position carries over from an earlier case.
    for (const Case& c : cases) {
        Screen s;
        PageWindow pw(s);
        pw.page->takeDown = c.viewTakesDown;
        s.hb->Push(c.key);
        s.app->Run();
        // The bar's value and the page's delta are both checked, to show they move together.
        EXPECT_EQ(pw.bar->Value(), c.position) << c.name;
        EXPECT_EQ(pw.page->Delta().y, c.position) << c.name;
    }
}

// The page starts at 0 here, so a value still 0 after Down means the bar took no key.
TEST(ScrollBar, WithoutPostProcessingItLeavesTheKeys) {
    Screen s;
    auto* w = s.app->GetDesktop()->Insert(std::make_unique<Window>(Rect(0, 0, 30, 12), "Page", 1));
    auto* bar = w->StandardScrollBar(false);
    auto* page = w->Insert(std::make_unique<Page>(Rect(1, 1, 29, 11), bar));
    page->SetLimit(28, 100);
    s.hb->Key(Key::Down);
    s.app->Run();
    EXPECT_EQ(bar->Value(), 0);
}

// The page steps match the keys: a click above the thumb gives 31 and one below gives 49. A drag
// past either end of the track clamps to 0 or 90. One wheel notch moves three lines, so 40 becomes
// 43.
TEST(ScrollBar, Mouse) {
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> script;
        int position;
    };
    // The bar is column 29, screen rows 2 to 11: arrows on 2 and 11, the
    // thumb of position 40 on row 2 + 1 + 40 * 7 / 90 = 6.
    const Case cases[] = {
        {"up arrow", [](auto& hb) { hb.Click(29, 2); }, 39},
        {"down arrow", [](auto& hb) { hb.Click(29, 11); }, 41},
        {"page above the thumb", [](auto& hb) { hb.Click(29, 4); }, 31},
        {"page below the thumb", [](auto& hb) { hb.Click(29, 9); }, 49},
        {"drag the thumb to the bottom",
         [](auto& hb) { hb.Press(29, 6).Move(29, 10).Release(29, 10); }, 90},
        {"drag the thumb to the top", [](auto& hb) { hb.Press(29, 6).Move(29, 0).Release(29, 0); },
         0},
        {"wheel on the page", [](auto& hb) { hb.Wheel(10, 5, 1); }, 43},
    };
    for (const Case& c : cases) {
        Screen s;
        PageWindow pw(s);
        s.app->Redraw();
        // The drawn thumb must be at row 6 before any click, because every case's coordinates
        // depend on that layout.
        ASSERT_EQ(s.hb->At(29, 6).ch, 0xFE) << c.name;
        c.script(*s.hb);
        s.app->Run();
        EXPECT_EQ(pw.page->Delta().y, c.position) << c.name;
    }
}

TEST(Scroller, LimitsAndRedraw) {
    Screen s;
    PageWindow pw(s);
    // A target past the end is clamped to 100 - 10 = 90.
    pw.page->ScrollTo(0, 500);
    EXPECT_EQ(pw.page->Delta().y, 90);
    s.app->Redraw();
    EXPECT_EQ(s.hb->Text(Rect(1, 2, 9, 3)), "line 90 ");
    EXPECT_EQ(s.hb->Text(Rect(1, 11, 9, 12)), "line 99 ");
    // A shorter limit pulls the position back.
    pw.page->SetLimit(28, 5);
    // Five lines fit in ten rows, so the greatest position becomes 0, and the position is clamped
    // to it.
    EXPECT_EQ(pw.page->Delta().y, 0);
    EXPECT_EQ(pw.bar->Max(), 0);
}

// Ends its dialog with OK when an item is selected, the way a picker does.
class PickList : public ListBox {
  public:
    using ListBox::ListBox;
    // The base selection runs first, then the item is recorded, and then cmOK is sent to the top
    // view. That command is what makes ExecView return cmOK.
    void SelectItem(int item) override {
        ListBox::SelectItem(item);
        selected = item;
        Message(TopView(), evCommand, cmOK);
    }
    // -1 means SelectItem was never called.
    int selected = -1;
};

struct Picker {
    explicit Picker(int items) : dialog(Rect(5, 3, 60, 16), "Choose") {
        dialog.Insert(std::make_unique<Button>(Rect(45, 2, 55, 4), "~O~k", cmOK, bfDefault));
        dialog.Insert(std::make_unique<Button>(Rect(45, 5, 55, 7), "~C~ancel", cmCancel));
        // A bar that is never inserted: nothing shows it.
        bar = std::make_unique<ScrollBar>(Rect(41, 2, 42, 7));
        list = dialog.Insert(std::make_unique<PickList>(Rect(2, 2, 42, 7), bar.get()));
        std::vector<std::string> names;
        for (int i = 0; i < items; ++i) names.push_back("item " + std::to_string(i));
        list->SetItems(names);
    }
    Dialog dialog;
    std::unique_ptr<ScrollBar> bar;
    PickList* list;
};

// There are five rows over twenty items. After six Downs the focus is 6 and the top is 6 - 5 + 1 =
// 2. PgDn moves four, and End gives 19 with top 20 - 5 = 15. PgUp from End gives 19 - 4 = 15. Each
// wheel notch moves the focus three items.
TEST(ListViewer, KeysMoveTheFocusAndThePageFollows) {
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> keys;
        int focused;
        int top;
    };
    // Five rows over twenty items.
    const Case cases[] = {
        {"start", [](auto&) {}, 0, 0},
        {"Down", [](auto& hb) { hb.Key(Key::Down); }, 1, 0},
        {"Up on the first", [](auto& hb) { hb.Key(Key::Up); }, 0, 0},
        {"Down past the page",
         [](auto& hb) {
             for (int i = 0; i < 6; ++i) hb.Key(Key::Down);
         },
         6, 2},
        {"PgDn", [](auto& hb) { hb.Key(Key::PgDn); }, 4, 0},
        {"PgDn twice", [](auto& hb) { hb.Key(Key::PgDn).Key(Key::PgDn); }, 8, 4},
        {"End", [](auto& hb) { hb.Key(Key::End); }, 19, 15},
        {"End, Home", [](auto& hb) { hb.Key(Key::End).Key(Key::Home); }, 0, 0},
        {"Ctrl-PgDn", [](auto& hb) { hb.Key(Key::PgDn, kmCtrl); }, 19, 15},
        {"End, PgUp", [](auto& hb) { hb.Key(Key::End).Key(Key::PgUp); }, 15, 15},
        {"Down on the last", [](auto& hb) { hb.Key(Key::End).Key(Key::Down); }, 19, 15},
        {"click on the third row", [](auto& hb) { hb.Click(10, 8); }, 2, 0},
        {"wheel", [](auto& hb) { hb.Wheel(10, 7, 1).Wheel(10, 7, 1); }, 6, 2},
    };
    for (const Case& c : cases) {
        Screen s;
        Picker p(20);
        c.keys(*s.hb);
        // None of these inputs chooses an item, so every case expects cmCancel and selected stays
        // at -1.
        EXPECT_EQ(s.app->ExecView(p.dialog), cmCancel) << c.name;
        EXPECT_EQ(p.list->Focused(), c.focused) << c.name;
        EXPECT_EQ(p.list->TopItem(), c.top) << c.name;
        // The bar follows the focused item, not the top one.
        EXPECT_EQ(p.bar->Value(), c.focused) << c.name;
        EXPECT_EQ(p.list->selected, -1) << c.name;
    }
}

// There are three items on rows 6 to 8. A double click on row 8 chooses item 2. Enter goes to the
// default button and never calls SelectItem. Row 10 lies below the last item, so that click leaves
// the focus at 0 and chooses nothing.
TEST(ListViewer, SpaceDoubleClickAndEnterChoose) {
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> keys;
        uint16_t result;
        int focused;
        int selected;
    };
    // List rows are screen rows 6 to 10.
    const Case cases[] = {
        {"Space", [](auto& hb) { hb.Key(Key::Down).Char(' '); }, cmOK, 1, 1},
        {"double click", [](auto& hb) { hb.DoubleClick(10, 8); }, cmOK, 2, 2},
        {"Enter presses the default button", [](auto& hb) { hb.Key(Key::Down).Key(Key::Enter); },
         cmOK, 1, -1},
        {"Esc", [](auto& hb) { hb.Key(Key::Down).Key(Key::Esc); }, cmCancel, 1, -1},
        {"click below the last item", [](auto& hb) { hb.DoubleClick(10, 10); }, cmCancel, 0, -1},
    };
    for (const Case& c : cases) {
        Screen s;
        Picker p(3);
        c.keys(*s.hb);
        EXPECT_EQ(s.app->ExecView(p.dialog), c.result) << c.name;
        EXPECT_EQ(p.list->Focused(), c.focused) << c.name;
        EXPECT_EQ(p.list->selected, c.selected) << c.name;
    }
}

TEST(ListViewer, DrawsAcrossItsBoundsWithTheFocusedRowLit) {
    Screen s;
    Picker p(3);
    std::string rows;
    uint8_t lit = 0, plain = 0;
    // Then reads the screen after Down, while the dialog is still running.
    s.hb->Key(Key::Down).Then([&] {
        rows = s.hb->Text(Rect(7, 6, 47, 10));
        lit = s.hb->AttrAt(7, 7);
        plain = s.hb->AttrAt(7, 6);
    });
    s.app->ExecView(p.dialog);
    // Every row is padded to the list's full 40 columns, and the fourth row is blank because there
    // are only three items.
    EXPECT_EQ(rows,
              " item 0                                 \n"
              " item 1                                 \n"
              " item 2                                 \n"
              "                                        ");
    EXPECT_EQ(lit, PaletteAttr(PaletteKind::Gray, Role::ListFocused));
    EXPECT_EQ(plain, PaletteAttr(PaletteKind::Gray, Role::ListNormal));
}

}  // namespace
}  // namespace ui
