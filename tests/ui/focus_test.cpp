// The focus: insertion order, Tab order, labels, and events along the chain.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ui {
namespace {

using testing::Screen;

// Static text is not selectable and never takes the focus. For example, {2, 1, 0} leaves the focus
// on the button at index 1, because the static text inserted after it is skipped.
TEST(Focus, TheLastSelectableViewInsertedHasIt) {
    struct Case {
        const char* name;
        std::vector<int> kinds;  // 0 static text, 1 button, 2 input line
        int focused;             // index into kinds
    };
    const Case cases[] = {
        {"buttons", {1, 1, 1}, 2},
        {"static text last", {2, 1, 0}, 1},
        {"input line first, buttons after", {2, 1, 1}, 2},
        {"only an input line", {0, 2, 0}, 1},
    };
    for (const Case& c : cases) {
        Dialog d(Rect(0, 0, 40, 10), "Order");
        std::vector<View*> views;
        // Each view gets its own row, two apart, so none of them overlap.
        int y = 1;
        for (int k : c.kinds) {
            Rect r(2, y, 20, y + 1);
            y += 2;
            if (k == 0) views.push_back(d.Insert(std::make_unique<StaticText>(r, "text")));
            if (k == 1) views.push_back(d.Insert(std::make_unique<Button>(r, "~B~", 100)));
            if (k == 2) views.push_back(d.Insert(std::make_unique<InputLine>(r, 10)));
        }
        EXPECT_EQ(d.Current(), views[c.focused]) << c.name;
    }
}

// The focus starts on e, the last selectable view. Tab wraps from e to a and skips the static
// text. BackTab and Shift-Tab both step backwards, first from e to c and then from c to b.
TEST(Focus, TabAndShiftTabFollowInsertionOrder) {
    Screen s;
    Dialog d(Rect(0, 0, 40, 12), "Tabs");
    auto* a = d.Insert(std::make_unique<InputLine>(Rect(2, 1, 20, 2), 10));
    d.Insert(std::make_unique<StaticText>(Rect(2, 2, 20, 3), "skipped"));
    auto* b = d.Insert(std::make_unique<InputLine>(Rect(2, 3, 20, 4), 10));
    auto* c = d.Insert(std::make_unique<Button>(Rect(2, 5, 12, 7), "~O~k", cmOK, bfDefault));
    auto* e = d.Insert(std::make_unique<Button>(Rect(14, 5, 24, 7), "~C~ancel", cmCancel));
    std::vector<View*> seen;
    auto note = [&] { seen.push_back(d.Current()); };
    // The first note records the focus before any key is pressed.
    s.hb->Then(note);
    for (int i = 0; i < 4; ++i) s.hb->Key(Key::Tab).Then(note);
    s.hb->Key(Key::BackTab).Then(note).Key(Key::Tab, kmShift).Then(note);
    s.app->ExecView(d);
    EXPECT_EQ(seen, (std::vector<View*>{e, a, b, c, e, c, b}));
}

// When a second window is inserted, it takes the focus and becomes active. v2 stays the selected
// view inside w, but it is no longer focused, because w is off the focused chain.
TEST(Focus, OnlyTheFocusedChainIsFocused) {
    Screen s;
    auto* w = s.app->GetDesktop()->Insert(std::make_unique<Window>(Rect(0, 0, 30, 10), "W", 1));
    auto* v1 = w->Insert(std::make_unique<InputLine>(Rect(1, 1, 10, 2), 5));
    auto* v2 = w->Insert(std::make_unique<InputLine>(Rect(1, 2, 10, 3), 5));
    EXPECT_TRUE(v2->GetState(sfFocused));
    EXPECT_FALSE(v1->GetState(sfFocused));
    auto* w2 = s.app->GetDesktop()->Insert(std::make_unique<Window>(Rect(5, 5, 35, 15), "X", 2));
    EXPECT_FALSE(v2->GetState(sfFocused));
    EXPECT_TRUE(v2->GetState(sfSelected));
    EXPECT_TRUE(w2->GetState(sfFocused | sfActive));
    EXPECT_FALSE(w->GetState(sfActive));
    // Focusing a view inside the back window also makes that window the desktop's current view and
    // puts it at the last index of the desktop's children.
    v1->Focus();
    EXPECT_TRUE(v1->GetState(sfFocused));
    EXPECT_EQ(s.app->GetDesktop()->Current(), w);
    EXPECT_EQ(s.app->GetDesktop()->At(s.app->GetDesktop()->Count() - 1), w);
}

TEST(Focus, LabelsFocusTheirControl) {
    struct Case {
        const char* name;
        bool startInOther;  // the focus starts in the other input line, else on the button
        std::function<void(HeadlessBackend&)> keys;
        bool linkFocused;
    };
    const Case cases[] = {
        {"Alt-letter from a button", false, [](auto& hb) { hb.Alt('k'); }, true},
        {"Alt-letter from an input line", true, [](auto& hb) { hb.Alt('k'); }, true},
        {"plain letter from a button", false, [](auto& hb) { hb.Char('k'); }, true},
        {"plain letter in an input line is typed", true, [](auto& hb) { hb.Char('k'); }, false},
        {"click on the label", false, [](auto& hb) { hb.Click(6, 3); }, true},
    };
    for (const Case& c : cases) {
        Screen s;
        Dialog d(Rect(0, 0, 40, 12), "Labels");
        auto* link = d.Insert(std::make_unique<InputLine>(Rect(3, 3, 20, 4), 10));
        d.Insert(std::make_unique<Label>(Rect(3, 2, 12, 3), "~K~eyword", link));
        auto* other = d.Insert(std::make_unique<InputLine>(Rect(3, 6, 20, 7), 10));
        auto* button = d.Insert(std::make_unique<Button>(Rect(3, 8, 13, 10), "~O~k", cmOK));
        (c.startInOther ? static_cast<View*>(other) : button)->Focus();
        bool focused = false;
        c.keys(*s.hb);
        // The focus is sampled after the keys have been handled and before the run ends for lack
        // of input.
        s.hb->Then([&] { focused = link->GetState(sfFocused); });
        s.app->ExecView(d);
        EXPECT_EQ(focused, c.linkFocused) << c.name;
    }
}

// Records the commands that reach it, and takes those it is told to.
class Recorder : public View {
  public:
    // Being selectable lets the Recorder become the current view of its window, which puts it on
    // the focus chain.
    Recorder(const Rect& r, uint16_t takes) : View(r), takes_(takes) { options |= ofSelectable; }
    // Every command that reaches the Recorder is recorded, including ones it does not take. Only
    // the command given as takes_ is cleared, which stops it from going further.
    void HandleEvent(Event& e) override {
        View::HandleEvent(e);
        if (e.what == evCommand) {
            seen.push_back(e.command);
            words.push_back(e.infoWord);
            if (e.command == takes_) ClearEvent(e);
        }
    }
    std::vector<uint16_t> seen;
    std::vector<intptr_t> words;

  private:
    uint16_t takes_;
};

TEST(Focus, MessageTravelsTheFocusChain) {
    Screen s;
    auto* back = s.app->GetDesktop()->Insert(std::make_unique<Window>(Rect(0, 0, 30, 10), "A", 1));
    auto* behind = back->Insert(std::make_unique<Recorder>(Rect(1, 1, 5, 2), 1302));
    auto* front = s.app->GetDesktop()->Insert(std::make_unique<Window>(Rect(2, 2, 32, 12), "B", 2));
    auto* target = front->Insert(std::make_unique<Recorder>(Rect(1, 1, 5, 2), 1302));

    // Message returns the view that cleared the event; here that is the focused Recorder in the
    // front window, and the info word 1200 reaches it. The Recorder in the back window never sees
    // the command, because the front Recorder cleared it.
    EXPECT_EQ(Message(s.app.get(), evCommand, 1302, nullptr, 1200), target);
    EXPECT_EQ(target->words, std::vector<intptr_t>{1200});
    EXPECT_TRUE(behind->seen.empty());

    // A command no view takes comes back unhandled.
    EXPECT_EQ(Message(s.app.get(), evCommand, 1303), nullptr);
    // The front Recorder saw 1303 as well, but did not take it, so Message returned nullptr.
    EXPECT_EQ(target->seen, (std::vector<uint16_t>{1302, 1303}));

    // After Alt-1 the other window is in front and gets the next one.
    s.hb->Alt('1');
    // Run handles the queued Alt-1, which matches the number given to the back window, before the
    // next Message is sent.
    s.app->Run();
    EXPECT_EQ(Message(s.app.get(), evCommand, 1302), behind);
}

TEST(Focus, PutEventReachesTheCurrentModalView) {
    Screen s;
    struct Probe : Dialog {
        using Dialog::Dialog;
        // Probe checks for command 2000 before the base Dialog handler runs, so that nothing in
        // the dialog can consume it first.
        void HandleEvent(Event& e) override {
            if (e.what == evCommand && e.command == 2000) {
                EndModal(2000);
                ClearEvent(e);
                return;
            }
            Dialog::HandleEvent(e);
        }
    } d(Rect(0, 0, 20, 6), "Probe");
    // The event is queued before the dialog runs, and it is delivered once ExecView has made the
    // dialog the modal view.
    s.app->PutEvent(Event::Command(2000));
    EXPECT_EQ(s.app->ExecView(d), 2000);
}

// A box whose "~M~ore" button asks a second box from inside its own run.
class OuterBox : public Dialog {
  public:
    OuterBox() : Dialog(Rect(0, 0, 40, 10), "Outer") {
        Insert(std::make_unique<Button>(Rect(2, 2, 12, 4), "~M~ore", 3000));
        Insert(std::make_unique<Button>(Rect(14, 2, 24, 4), "~O~k", cmOK, bfDefault));
    }
    // After the base handler has run, command 3000 from More starts a second, nested modal run.
    // The outer dialog stays in its own run until that inner run returns.
    void HandleEvent(Event& e) override {
        Dialog::HandleEvent(e);
        if (e.what == evCommand && e.command == 3000) {
            ClearEvent(e);
            Dialog inner(Rect(5, 5, 30, 10), "Inner");
            innerResult = App()->ExecView(inner);
        }
    }
    uint16_t innerResult = 0;
};

TEST(Focus, NestedModalRunsReturnTheirOwnCommands) {
    Screen s;
    OuterBox outer;
    std::string topInside;
    // Alt-m presses More. The Then callback runs inside the inner run and records its top view.
    // Esc then ends the inner run with cmCancel, and Enter presses Ok in the outer dialog, which
    // ends it with cmOK.
    s.hb->Alt('m')
        .Then([&] {
            auto* top = dynamic_cast<Dialog*>(s.app->TopView());
            topInside = top ? top->title : "";
        })
        .Key(Key::Esc)
        .Key(Key::Enter);
    EXPECT_EQ(s.app->ExecView(outer), cmOK);
    EXPECT_EQ(outer.innerResult, cmCancel);
    EXPECT_EQ(topInside, "Inner");
    // Once both runs have ended, the application itself is the top view again.
    EXPECT_EQ(s.app->TopView(), s.app.get());
}

}  // namespace
}  // namespace ui
