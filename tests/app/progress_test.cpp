// The progress box of long work on the headless screen: when it shows, what
// it shows, and how Esc stops the work.
#include "widgets/progress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/app.h"
#include "ui/headless/headless_backend.h"

namespace {

using namespace std::chrono_literals;

// With all three durations at zero, a single Update already puts the box on the desktop, which the
// later tests rely on.
constexpr TProgressTiming kAtOnce{0ms, 0ms, 0ms};

class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto backend = std::make_unique<ui::HeadlessBackend>(80, 25);
        // The raw pointer is taken before the backend moves into the Application, which then owns
        // it, so hb_ stays valid only while app_ lives.
        hb_ = backend.get();
        app_ = std::make_unique<ui::Application>(std::move(backend));
    }

    // The progress box sits at desktop (10, 8), the question below it at
    // (10, 15); the screen has them one row further down.
    std::string BoxText() { return hb_->Text(ui::Rect(10, 9, 50, 16)); }
    std::string QuestionText() { return hb_->Text(ui::Rect(10, 16, 50, 23)); }

    ui::HeadlessBackend* hb_ = nullptr;
    std::unique_ptr<ui::Application> app_;
};

// Esc is queued before the work starts; because the work ends before the box's delay passes, the
// key is never read and the screen is never flushed.
TEST_F(ProgressTest, WorkThatEndsSoonShowsNothingAndLeavesTheKeys) {
    hb_->Key(ui::Key::Esc);
    {
        TProgress progress(*app_, "Export", 1000, "Stop the export?");
        for (uint64_t i = 0; i < 1000; ++i) {
            progress.Update(i);
            EXPECT_FALSE(progress.StopRequested());
        }
        EXPECT_FALSE(progress.Shown());
    }
    EXPECT_EQ(hb_->Remaining(), 1u);
    EXPECT_EQ(hb_->FlushCount(), 0);
}

TEST_F(ProgressTest, ShowsBoardsDoneOfTheTotalAfterAWhile) {
    const TProgressTiming soon{50ms, 0ms, 0ms};
    TProgress progress(*app_, "Export", 450, "Stop the export?", soon);
    progress.Update(10);
    EXPECT_FALSE(progress.Shown());
    // Sleeping 60ms carries the run past the 50ms delay, so the next Updates that read the clock
    // show the box.
    std::this_thread::sleep_for(60ms);
    // Board by board, as the work calls it: the clock is not read on every
    // call.
    for (int call = 0; call < 100 && !progress.Shown(); ++call) progress.Update(225);
    ASSERT_TRUE(progress.Shown());
    const std::string box = BoxText();
    EXPECT_NE(box.find("Export"), std::string::npos) << box;
    EXPECT_NE(box.find("Boards done: 225 of 450"), std::string::npos) << box;
    // 225 of 450 is half the work, so 18 of the 36 cells are full.
    std::string halfBar;  // half of the 36-cell bar
    for (int i = 0; i < 36; ++i) halfBar += i < 18 ? "█" : "░";
    EXPECT_NE(box.find(halfBar), std::string::npos) << box;
    EXPECT_NE(box.find("Esc stops"), std::string::npos) << box;

    // Up to 100 calls give the clock a chance to be read again, so the box redraws with the final
    // count.
    for (int call = 0; call < 100; ++call) progress.Update(450);
    EXPECT_NE(BoxText().find("Boards done: 450 of 450"), std::string::npos);
    std::string fullBar;
    for (int i = 0; i < 36; ++i) fullBar += "█";
    EXPECT_NE(BoxText().find(fullBar), std::string::npos) << BoxText();
}

TEST_F(ProgressTest, TheBoxLeavesTheDesktopWithTheWork) {
    const std::size_t before = app_->GetDesktop()->Count();
    {
        TProgress progress(*app_, "Export", 10, "Stop the export?", kAtOnce);
        progress.Update(1);
        EXPECT_EQ(app_->GetDesktop()->Count(), before + 1);
    }
    EXPECT_EQ(app_->GetDesktop()->Count(), before);
}

TEST_F(ProgressTest, OnASmallScreenTheBoxStaysInside) {
    auto backend = std::make_unique<ui::HeadlessBackend>(44, 12);
    ui::HeadlessBackend* small = backend.get();
    ui::Application app(std::move(backend));
    TProgress progress(app, "Export", 10, "Stop the export?", kAtOnce);
    progress.Update(5);
    // The desktop is rows 1-10: the box takes its last seven, from column 4.
    EXPECT_EQ(small->Text(ui::Rect(4, 4, 5, 5)), "╔") << small->Text();
    EXPECT_NE(small->Text(ui::Rect(4, 4, 44, 11)).find("Boards done: 5 of 10"), std::string::npos)
        << small->Text();
    // The bottom-right corner lands in the last desktop row and the last screen column, so the box
    // ends exactly at the screen's edge.
    EXPECT_EQ(small->Text(ui::Rect(43, 10, 44, 11)), "╝") << small->Text();
}

// One row of the stop table: what is typed during the work, the reply to the question, and whether
// the question appears and the work stops.
struct StopCase {
    const char* what;
    std::vector<ui::Event> typed;   // while the work runs
    std::vector<ui::Event> answer;  // to the question, if it is asked
    bool asked;
    bool stops;
};

TEST_F(ProgressTest, EscCtrlCAndAltXAskWhetherToStop) {
    using E = ui::Event;
    const E esc = E::KeyDown(ui::Key::Esc);
    const StopCase cases[] = {
        {"Esc, Enter takes Yes", {esc}, {E::KeyDown(ui::Key::Enter)}, true, true},
        {"Esc, then Esc goes on", {esc}, {esc}, true, false},
        {"Esc, N goes on", {esc}, {E::Char('n')}, true, false},
        {"Ctrl-C, Y stops", {E::Char('c', ui::kmCtrl)}, {E::Char('y')}, true, true},
        {"Alt-X, Y stops", {E::Char('x', ui::kmAlt)}, {E::Char('y')}, true, true},
        {"other keys and clicks are dropped",
         {E::Char('a'), E::KeyDown(ui::Key::Enter), E::Mouse(ui::evMouseDown, {20, 10})},
         {},
         false,
         false},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string question, behind;
        for (const E& e : c.typed) hb_->Push(e);
        // The callback runs when the backend reaches it in the queue, after the typed events and
        // before the answer, while the question is still on screen.
        if (c.asked)
            hb_->Then([&] {
                question = QuestionText();
                behind = BoxText();
            });
        for (const E& e : c.answer) hb_->Push(e);
        // The box is built after the events are queued, so this one Update reads them all; it is
        // rebuilt each pass, which leaves every case a fresh box.
        TProgress progress(*app_, "Export", 100, "Stop the export?", kAtOnce);
        progress.Update(40);
        EXPECT_EQ(progress.StopRequested(), c.stops);
        // A single Update drains every queued event, including the dropped keys and clicks.
        EXPECT_EQ(hb_->Remaining(), 0u);  // everything typed was read
        if (c.asked) {
            EXPECT_NE(question.find("Confirm"), std::string::npos) << question;
            EXPECT_NE(question.find("Stop the export?"), std::string::npos) << question;
            EXPECT_NE(question.find("Yes"), std::string::npos) << question;
            EXPECT_NE(question.find("No"), std::string::npos) << question;
            EXPECT_NE(behind.find("Boards done: 40 of 100"), std::string::npos) << behind;
        }
        // A Yes stands and nothing more is read; otherwise the next Esc asks
        // again.
        hb_->Key(ui::Key::Esc).Key(ui::Key::Enter);
        bool stopped = false;
        // Retrying covers calls that do not read the input.
        for (int call = 0; call < 100 && !stopped; ++call) stopped = progress.StopRequested();
        EXPECT_TRUE(stopped);
        EXPECT_EQ(hb_->Remaining(), c.stops ? 2u : 0u);
        // Leftover keys are drained so the next case starts with an empty queue.
        while (hb_->Remaining() > 0) {
            ui::Event drop;
            hb_->NextEvent(drop, 0);
        }
    }
}

}  // namespace
