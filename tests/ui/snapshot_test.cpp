// Renderings where the layout is the point, compared with literals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ui {
namespace {

using testing::Screen;

// The frame covers columns 10 to 30 and screen rows 9 to 15. The snapshot adds two shadow columns
// and one shadow row. The button starts at column 17 on row 13, with its hot letter O at column 18
// and its shadow block at column 22.
TEST(Snapshot, OneLineBoxWithItsButton) {
    Screen s;
    // A 17-character text: the box is 21 columns wide, its button under the
    // middle of the text.
    Dialog d(Rect(10, 8, 31, 15), "Error");
    d.Insert(std::make_unique<StaticText>(Rect(2, 2, 20, 3), "AREAS.DBF Missing"));
    d.Insert(std::make_unique<Button>(Rect(7, 4, 13, 6), "~O~k", cmOK, bfDefault));
    std::string shot;
    uint8_t hot = 0, face = 0, shadow = 0, frame = 0, behind = 0;
    // The callback runs inside ExecView, so it sees the dialog while it is drawn and modal.
    s.hb->Then([&] {
        shot = s.hb->Text(Rect(10, 9, 33, 17));
        frame = s.hb->AttrAt(10, 9);
        face = s.hb->AttrAt(17, 13);
        hot = s.hb->AttrAt(18, 13);
        shadow = s.hb->AttrAt(22, 13);
        behind = s.hb->AttrAt(31, 12);
    });
    s.app->ExecView(d);
    EXPECT_EQ(shot,
              "╔═[■]══ Error ══════╗▒▒\n"
              "║                   ║▒▒\n"
              "║ AREAS.DBF Missing ║▒▒\n"
              "║                   ║▒▒\n"
              "║       Ok  ▄       ║▒▒\n"
              "║       ▀▀▀▀▀       ║▒▒\n"
              "╚═══════════════════╝▒▒\n"
              "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒");
    // Column 10 of row 9 is the frame's top-left corner.
    EXPECT_EQ(frame, 0x7F);
    EXPECT_EQ(face, 0x2F);  // the default button, focused
    EXPECT_EQ(hot, 0x2E);
    EXPECT_EQ(shadow, 0x70);  // the button's shadow on the grey dialog
    // Column 31 lies in the window shadow to the right of the frame.
    EXPECT_EQ(behind, kShadowAttr);
}

// F10 and then Down leave the File menu open with Special highlighted.
TEST(Snapshot, OpenMenu) {
    Screen s(40, 10);
    s.app->SetMenuBar(std::make_unique<MenuBar>(
        s.app->MenuBarBounds(),
        std::vector<MenuItem>{
            MenuItem::Submenu("~F~ile", {MenuItem::Item("~A~reas", 1000, AltChar('a'), "Alt-A"),
                                         MenuItem::Item("S~p~ecial", 1002, AltChar('p'), "Alt-P"),
                                         MenuItem::Separator(),
                                         MenuItem::Item("E~x~it", cmQuit, AltChar('x'), "Alt-X")}),
            MenuItem::Submenu("~E~xport", {MenuItem::Item("~A~scii", 1100)}),
        }));
    s.app->SetStatusLine(std::make_unique<StatusLine>(
        s.app->StatusLineBounds(),
        std::vector<StatusDef>{{0, 0, {{"~Alt-X~ Exit", AltChar('x'), cmQuit}}}}));
    std::string shot;
    uint8_t title = 0, item = 0, itemHot = 0, other = 0, otherHot = 0;
    std::string barColours;
    s.hb->Key(Key::F10).Key(Key::Down).Then([&] {
        shot = s.hb->Text();
        // These are the first ten cells of the menu bar, shown as hex attributes.
        barColours = s.hb->AttrText(Rect(0, 0, 10, 1));
        title = s.hb->AttrAt(2, 0);
        // Row 3 is Special: its S is in column 3 and its hot letter p in column 4. Row 2 is Areas,
        // with A in column 3 and r in column 4.
        item = s.hb->AttrAt(3, 3);
        itemHot = s.hb->AttrAt(4, 3);
        other = s.hb->AttrAt(4, 2);
        otherHot = s.hb->AttrAt(3, 2);
    });
    s.app->Run();
    EXPECT_EQ(shot,
              "  File  Export                          \n"
              "▒┌─────────────────┐▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
              "▒│ Areas     Alt-A │▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
              "▒│ Special   Alt-P │▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
              "▒├─────────────────┤▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
              "▒│ Exit      Alt-X │▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
              "▒└─────────────────┘▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
              "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
              "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒\n"
              " Alt-X Exit                             ");
    // " File " chosen, its F red on green; " Export " grey with a red E.
    EXPECT_EQ(barColours, "70 20 24 20 20 20 20 70 74 70");
    EXPECT_EQ(title, kMenuSelectedShortcut);
    EXPECT_EQ(item, kMenuSelected);
    EXPECT_EQ(itemHot, kMenuSelectedShortcut);
    EXPECT_EQ(other, kMenuNormal);
    EXPECT_EQ(otherHot, kMenuShortcut);
}

}  // namespace
}  // namespace ui
