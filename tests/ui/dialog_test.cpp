// Dialogs run modally on the headless screen: how they end, hot letters,
// input line editing and cluster values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ui {
namespace {

using testing::Screen;

// The command of the "~A~ll" button, which AskDialog treats as a way to end its run.
constexpr uint16_t cmAll = 1300;

// Ends its run on its own extra command as well, the way a question box does.
class AskDialog : public Dialog {
  public:
    using Dialog::Dialog;
    // The base handler runs first, so the Dialog's own handling of the event comes first; the
    // event is cleared after EndModal so that nothing further handles cmAll.
    void HandleEvent(Event& e) override {
        Dialog::HandleEvent(e);
        if (e.what == evCommand && e.command == cmAll) {
            EndModal(e.command);
            ClearEvent(e);
        }
    }
};

// Input line, radio buttons, then "~A~ll", "~O~k" (default) and "~C~ancel".
struct AskBox {
    // Bounds are relative to the dialog, and the dialog owns each inserted view. Cancel is
    // inserted last, so it has the focus unless a case moves it.
    AskBox() : dialog(Rect(5, 2, 45, 16), "Ask") {
        input = dialog.Insert(std::make_unique<InputLine>(Rect(3, 2, 23, 3), 20));
        dialog.Insert(std::make_unique<Label>(Rect(3, 1, 12, 2), "~K~eyword", input));
        radio = dialog.Insert(std::make_unique<RadioButtons>(
            Rect(3, 4, 20, 7), std::vector<std::string>{"~X~modem", "~Y~modem", "~Z~modem"}));
        all = dialog.Insert(std::make_unique<Button>(Rect(2, 9, 10, 11), "~A~ll", cmAll));
        ok = dialog.Insert(std::make_unique<Button>(Rect(12, 9, 20, 11), "~O~k", cmOK, bfDefault));
        cancel = dialog.Insert(std::make_unique<Button>(Rect(22, 9, 32, 11), "~C~ancel", cmCancel));
    }
    // The dialog is constructed in the initializer list before the body runs, so the raw pointers
    // below, which Insert returns, point at children that the dialog owns.
    AskDialog dialog;
    InputLine* input;
    RadioButtons* radio;
    Button* all;
    Button* ok;
    Button* cancel;
};

// Screen position of a point of the dialog (its bounds are desktop-relative).
Point OnScreen(const Dialog& d, Point p) {
    // For Ok in AskBox, Origin (12,9) plus {2,0} plus the dialog's origin (5,2) plus the one row
    // gives the screen cell (19,12).
    return p + d.Origin() + Point{0, 1};
}

// Each case starts from a fresh screen and box. The script only queues input, and ExecView
// consumes that input later while it runs, so the result is whatever command ends the modal run.
TEST(Dialog, HowItEnds) {
    struct Case {
        const char* name;
        std::function<View*(AskBox&)> focus;
        std::function<void(HeadlessBackend&, AskBox&)> script;
        uint16_t result;
    };
    const Case cases[] = {
        {"Esc", nullptr, [](auto& hb, auto&) { hb.Key(Key::Esc); }, cmCancel},
        {"Enter in the input line presses the default button", [](AskBox& b) { return b.input; },
         [](auto& hb, auto&) { hb.Key(Key::Enter); }, cmOK},
        {"Enter on a cluster presses the default button", [](AskBox& b) { return b.radio; },
         [](auto& hb, auto&) { hb.Key(Key::Enter); }, cmOK},
        {"Enter on another button presses that one", [](AskBox& b) { return b.all; },
         [](auto& hb, auto&) { hb.Key(Key::Enter); }, cmAll},
        {"Space on a button", [](AskBox& b) { return b.cancel; },
         [](auto& hb, auto&) { hb.Char(' '); }, cmCancel},
        {"click on a button", nullptr,
         [](auto& hb, AskBox& b) {
             // Two columns into Ok's top row, which is inside the button's face.
             Point p = OnScreen(b.dialog, b.ok->Origin() + Point{2, 0});
             hb.Click(p.x, p.y);
         },
         cmOK},
        {"release off the button presses nothing", nullptr,
         [](auto& hb, AskBox& b) {
             Point p = OnScreen(b.dialog, b.ok->Origin() + Point{2, 0});
             // The release is three rows below the press, off the button, so Ok is not pressed.
             // Alt-a then ends the run with cmAll, which tells this case apart from running out of
             // input, since that returns cmCancel.
             hb.Press(p.x, p.y).Release(p.x, p.y + 3).Char('a', kmAlt);
         },
         cmAll},
        {"close icon", nullptr,
         [](auto& hb, AskBox& b) {
             // Dialog-relative {3,0} is on the top frame row, where the close icon is.
             Point p = OnScreen(b.dialog, {3, 0});
             hb.Click(p.x, p.y);
         },
         cmCancel},
        {"input ran out", nullptr, [](auto&, auto&) {}, cmCancel},
    };
    for (const Case& c : cases) {
        Screen s;
        AskBox box;
        // Cases with no focus function keep the default focus on Cancel.
        if (c.focus) c.focus(box)->Focus();
        c.script(*s.hb, box);
        EXPECT_EQ(s.app->ExecView(box.dialog), c.result) << c.name;
        // The finished run has removed the dialog from the view it was inserted into.
        EXPECT_EQ(box.dialog.Owner(), nullptr) << c.name;
    }
}

TEST(Dialog, HotLetters) {
    struct Case {
        const char* name;
        std::function<View*(AskBox&)> focus;
        Event key;
        uint16_t result;  // 0: the box is still open
        std::string text;
    };
    const Case cases[] = {
        {"Alt-letter from the input line", [](AskBox& b) { return b.input; },
         Event::FromKey(AltChar('a')), cmAll, ""},
        {"plain letter in the input line is typed", [](AskBox& b) { return b.input; },
         Event::Char('a'), 0, "a"},
        {"plain letter on a button", [](AskBox& b) { return b.cancel; }, Event::Char('a'), cmAll,
         ""},
        {"capital letter on a button", [](AskBox& b) { return b.cancel; }, Event::Char('O'), cmOK,
         ""},
        {"plain letter on a cluster", [](AskBox& b) { return b.radio; }, Event::Char('c'), cmCancel,
         ""},
        {"Alt-letter from a button", [](AskBox& b) { return b.ok; }, Event::FromKey(AltChar('c')),
         cmCancel, ""},
        {"a letter no one has", [](AskBox& b) { return b.ok; }, Event::Char('q'), 0, ""},
        // U+00E1 from a terminal that sets the eighth bit for Alt: text where
        // text is typed, Alt-a everywhere else.
        {"8-bit character in the input line is typed", [](AskBox& b) { return b.input; },
         Event::FromKey({Key::Char, 0xA0, 0, 'a'}), 0, "\xA0"},
        {"8-bit character on a button is its Alt key", [](AskBox& b) { return b.ok; },
         Event::FromKey({Key::Char, 0xA0, 0, 'a'}), cmAll, ""},
    };
    for (const Case& c : cases) {
        Screen s;
        AskBox box;
        c.focus(box)->Focus();
        bool open = false;
        // The Then callback runs once the key has been handled. If the dialog is still modal at
        // that point, the key did not end the run, and the run then ends only because the input
        // runs out.
        s.hb->Push(c.key).Then([&] { open = box.dialog.GetState(sfModal); });
        uint16_t r = s.app->ExecView(box.dialog);
        // The value r is ignored while the box is still open, because in that case it is only the
        // cmCancel from running out of input.
        EXPECT_EQ(open ? 0 : r, c.result) << c.name;
        // An empty expected text shows that the key was taken as a hot letter and was not typed
        // into the line.
        EXPECT_EQ(box.input->Text(), c.text) << c.name;
    }
}

TEST(Dialog, DefaultButtonLooksDefaultUntilAnotherButtonHasTheFocus) {
    Screen s;
    AskBox box;
    box.input->Focus();
    uint8_t whileInput = 0, whileAll = 0, allWhileAll = 0;
    // Column 1 of a button's top row lies on its face, where the button's colour attribute can be
    // read.
    Point okFace = OnScreen(box.dialog, box.ok->Origin() + Point{1, 0});
    Point allFace = OnScreen(box.dialog, box.all->Origin() + Point{1, 0});
    // The Then callbacks sample the screen at their place in the queued input: once before any
    // key, and once after two Tabs have moved the focus from the input line to All.
    s.hb->Then([&] { whileInput = s.hb->AttrAt(okFace.x, okFace.y); })
        .Key(Key::Tab)  // to the radio buttons
        .Key(Key::Tab)
        .Then([&] {
            whileAll = s.hb->AttrAt(okFace.x, okFace.y);
            allWhileAll = s.hb->AttrAt(allFace.x, allFace.y);
        })
        .Key(Key::Enter);
    EXPECT_EQ(s.app->ExecView(box.dialog), cmAll);
    // While a non-button view has the focus, Ok is drawn as the default button. Once All has the
    // focus, Ok drops to the normal colour and All is drawn as selected.
    EXPECT_EQ(whileInput, PaletteAttr(PaletteKind::Gray, Role::ButtonDefault));
    EXPECT_EQ(whileAll, PaletteAttr(PaletteKind::Gray, Role::ButtonNormal));
    EXPECT_EQ(allWhileAll, PaletteAttr(PaletteKind::Gray, Role::ButtonSelected));
}

// The start text is selected when the line takes the focus, so the first typed key or Del replaces
// the selection. Moving with Home, End or Left first clears the selection and keeps the text.
TEST(Dialog, InputLineEditing) {
    struct Case {
        const char* name;
        std::string start;  // set before the run: selected when focused
        int maxLen;
        std::function<void(HeadlessBackend&)> keys;
        std::string text;
        int cursor;
    };
    const Case cases[] = {
        {"typing", "", 20, [](auto& hb) { hb.Type("abc"); }, "abc", 3},
        {"typing replaces the selected text", "spec.txt", 20, [](auto& hb) { hb.Type("x"); }, "x",
         1},
        {"End keeps the text", "spec.txt", 20, [](auto& hb) { hb.Key(Key::End).Type("!"); },
         "spec.txt!", 9},
        {"Home then insert", "bc", 20, [](auto& hb) { hb.Key(Key::Home).Type("a"); }, "abc", 1},
        {"End, Left, insert", "ac", 20, [](auto& hb) { hb.Key(Key::End).Key(Key::Left).Type("b"); },
         "abc", 2},
        {"Backspace", "abc", 20, [](auto& hb) { hb.Key(Key::End).Key(Key::Backspace); }, "ab", 2},
        {"Backspace at the start", "abc", 20,
         [](auto& hb) { hb.Key(Key::Home).Key(Key::Backspace); }, "abc", 0},
        {"Del", "abc", 20, [](auto& hb) { hb.Key(Key::Home).Key(Key::Del); }, "bc", 0},
        {"Del at the end", "abc", 20, [](auto& hb) { hb.Key(Key::End).Key(Key::Del); }, "abc", 3},
        {"Del on the selection", "abc", 20, [](auto& hb) { hb.Key(Key::Del); }, "", 0},
        {"Right stops at the end", "ab", 20,
         [](auto& hb) { hb.Key(Key::Home).Key(Key::Right).Key(Key::Right).Key(Key::Right); }, "ab",
         2},
        {"overwrite after Ins", "abc", 20,
         [](auto& hb) { hb.Key(Key::Home).Key(Key::Ins).Type("XY"); }, "XYc", 2},
        {"max length", "", 6, [](auto& hb) { hb.Type("123456789"); }, "123456", 6},
        {"code page bytes", "", 20, [](auto& hb) { hb.Char(0x81).Char(0xE1); }, "\x81\xE1", 2},
    };
    for (const Case& c : cases) {
        Screen s;
        // The dialog is not inserted anywhere beforehand; ExecView runs it modally on the
        // application.
        Dialog d(Rect(0, 0, 40, 6), "Edit");
        auto* line = d.Insert(std::make_unique<InputLine>(Rect(2, 2, 24, 3), c.maxLen));
        d.Insert(std::make_unique<Button>(Rect(26, 2, 36, 4), "~O~k", cmOK, bfDefault));
        // SetText must come before Focus, because focusing is what selects the start text.
        line->SetText(c.start);
        line->Focus();
        c.keys(*s.hb);
        // Enter presses the default Ok button, which ends the run with cmOK after all the edits
        // have been applied.
        s.hb->Key(Key::Enter);
        EXPECT_EQ(s.app->ExecView(d), cmOK) << c.name;
        EXPECT_EQ(line->Text(), c.text) << c.name;
        EXPECT_EQ(line->CursorPos(), c.cursor) << c.name;
    }
}

// With ten characters typed, the cursor sits at 10 and six text columns are available, so the
// first shown index is 5. That leaves f to j plus an empty cell for the cursor, with a left arrow
// because text lies before it.
TEST(Dialog, InputLineScrollsTextWiderThanTheField) {
    Screen s;
    Dialog d(Rect(0, 0, 30, 6), "Edit");
    // Eight columns: six for text between the scroll arrows.
    auto* line = d.Insert(std::make_unique<InputLine>(Rect(2, 2, 10, 3), 20));
    std::string shown, afterHome;
    int firstAtEnd = -1;
    // Dialog-relative {2,2} is the left edge of the field, including its arrow column.
    Point field = OnScreen(d, {2, 2});
    s.hb->Type("abcdefghij")
        .Then([&] {
            // Eight cells cover the whole field: the two arrow columns and the six text columns
            // between them.
            shown = s.hb->Text(Rect(field.x, field.y, field.x + 8, field.y + 1));
            firstAtEnd = line->FirstPos();
        })
        .Key(Key::Home)
        .Then([&] { afterHome = s.hb->Text(Rect(field.x, field.y, field.x + 8, field.y + 1)); });
    s.app->ExecView(d);
    EXPECT_EQ(firstAtEnd, 5);
    EXPECT_EQ(shown, "◄fghij  ");
    // After Home the text shows from index 0. The right arrow marks that there is more text beyond
    // the field, and the left arrow column is blank.
    EXPECT_EQ(afterHome, " abcdef►");
    EXPECT_EQ(line->FirstPos(), 0);
}

// The radio value is the index of the marked item. The check-box value is a bit mask in which bit
// i is item i, so checking Fido and Internet gives 0b011.
TEST(Dialog, ClusterValues) {
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> keys;
        int radio;
        uint32_t checks;
    };
    const Case cases[] = {
        {"nothing", [](auto&) {}, 0, 0},
        {"Down marks the next radio item", [](auto& hb) { hb.Key(Key::Down).Key(Key::Down); }, 2,
         0},
        {"Up from the first wraps", [](auto& hb) { hb.Key(Key::Up); }, 2, 0},
        {"hot letter of a radio item", [](auto& hb) { hb.Char('y'); }, 1, 0},
        {"Alt-letter of a check box from the radio buttons", [](auto& hb) { hb.Alt('w'); }, 0,
         0b100},
        {"Space and Down in the check boxes",
         [](auto& hb) { hb.Key(Key::Tab).Char(' ').Key(Key::Down).Char(' '); }, 0, 0b011},
        {"Space twice unchecks", [](auto& hb) { hb.Key(Key::Tab).Char(' ').Char(' '); }, 0, 0},
    };
    for (const Case& c : cases) {
        Screen s;
        Dialog d(Rect(0, 0, 40, 12), "Choose");
        auto* radio = d.Insert(std::make_unique<RadioButtons>(
            Rect(2, 2, 16, 5), std::vector<std::string>{"~X~modem", "~Y~modem", "~Z~modem"}));
        auto* checks = d.Insert(std::make_unique<CheckBoxes>(
            Rect(18, 2, 36, 5), std::vector<std::string>{"~F~ido", "~I~nternet", "~W~WIV"}));
        radio->Focus();
        c.keys(*s.hb);
        // No key ends the run, so it stops when the input runs out. The result is ignored, and the
        // control values stay as they were set.
        s.app->ExecView(d);
        EXPECT_EQ(radio->Value(), c.radio) << c.name;
        EXPECT_EQ(checks->Value(), c.checks) << c.name;
    }
}

}  // namespace
}  // namespace ui
