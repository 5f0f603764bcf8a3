// A long comparison on the headless screen: the "Comparing" box shows, Esc
// asks whether to stop, Yes stops it with nothing opened and No goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/changes/compare_run.h"
#include "support/test_support.h"
#include "ui/app.h"
#include "ui/headless/headless_backend.h"

namespace {

using namespace std::chrono_literals;

// Long enough to outlast the moment before the box shows on any machine; the
// earlier table is read in several runs, between which a stop is asked for.
constexpr int kBoards = 300000;
constexpr TProgressTiming kSoon{1ms, 0ms, 0ms};

class CompareProgressTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = new bbstest::TempDir;
        for (const char* month : {"earlier", "later"}) {
            const std::string make = std::string(BBSVIEW_MKISSUE) + " --synthetic " +
                                     std::to_string(kBoards) + " " + root_->Sub(month) +
                                     " >/dev/null";
            ASSERT_EQ(std::system(make.c_str()), 0);
        }
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }
    void SetUp() override {
        auto backend = std::make_unique<ui::HeadlessBackend>(80, 25);
        hb_ = backend.get();
        app_ = std::make_unique<ui::Application>(std::move(backend));
    }

    std::shared_ptr<const TIssueChanges> Run() {
        return RunComparison(*app_, root_->Path() + "earlier", TIssue(root_->Path() + "later/"),
                             kSoon);
    }

    static bbstest::TempDir* root_;
    ui::HeadlessBackend* hb_ = nullptr;
    std::unique_ptr<ui::Application> app_;
};

bbstest::TempDir* CompareProgressTest::root_ = nullptr;

TEST_F(CompareProgressTest, EscAndYesStopWithNothingToShow) {
    std::string screen;
    hb_->Key(ui::Key::Esc).Then([&] { screen = hb_->Text(); });
    hb_->Key(ui::Key::Enter);  // Yes, the default button
    // Reached only if another box asked for input after the stop.
    bool askedAgain = false;
    hb_->Then([&] { askedAgain = true; });
    EXPECT_EQ(Run(), nullptr);
    EXPECT_FALSE(askedAgain);
    EXPECT_NE(screen.find("Comparing"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Stop the comparison?"), std::string::npos) << screen;
    // Neither the box nor an error is left on the desktop.
    EXPECT_EQ(app_->GetDesktop()->Count(), 0u);
    EXPECT_EQ(hb_->Remaining(), 1u);
}

TEST_F(CompareProgressTest, EscAndNoGoOnToTheWholeComparison) {
    std::string screen;
    hb_->Key(ui::Key::Esc).Then([&] { screen = hb_->Text(); });
    hb_->Key(ui::Key::Esc);  // Esc in the question: go on
    const std::shared_ptr<const TIssueChanges> changes = Run();
    ASSERT_NE(changes, nullptr);
    EXPECT_NE(screen.find("Stop the comparison?"), std::string::npos) << screen;
    // Every live row of both tables was compared (the generated issues hold
    // some deleted rows, and are alike).
    ASSERT_NE(changes->Later, nullptr);
    EXPECT_GT(changes->Later->RowCount(), kBoards * 9u / 10);
    EXPECT_EQ(changes->LaterReport.BoardsRead, changes->Later->RowCount());
    EXPECT_EQ(changes->EarlierReport.BoardsRead, changes->Later->RowCount());
    EXPECT_TRUE(changes->Empty());
    EXPECT_EQ(app_->GetDesktop()->Count(), 0u);
}

}  // namespace
