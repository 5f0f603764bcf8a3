// A long export of a built-in writer on the headless screen: the "Export" box
// shows the boards written, and Esc stops the export without touching the
// file an earlier export left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/export_scope.h"
#include "export/export.h"
#include "model/commands.h"
#include "support/data_dir_test.h"
#include "support/test_support.h"
#include "ui/app.h"
#include "ui/headless/headless_backend.h"
#include "widgets/progress.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TBoardList ManyBoards(int n) {
    TBoardList list;
    for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<TBbsRecord>();
        r->NAME = "Board " + std::to_string(i);
        r->NUMBER = "(011) 555-" + std::to_string(i % 10000);
        r->AREA_C = "011";
        r->SYSOP = "Sysop " + std::to_string(i);
        list.push_back(std::move(r));
    }
    return list;
}

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ExportProgressTest : public bbstest::IssueDirsTest {
  protected:
    void SetUp() override {
        IssueDirsTest::SetUp();
        auto backend = std::make_unique<ui::HeadlessBackend>(80, 25);
        hb_ = backend.get();
        app_ = std::make_unique<ui::Application>(std::move(backend));
        context_ = std::make_unique<TAppContext>(*app_, issue_);
    }
    void TearDown() override {
        context_.reset();
        IssueDirsTest::TearDown();
    }

    // The progress box and the message boxes stand at desktop (10, 8), the
    // question below at (10, 15); the screen has them one row further down.
    std::string BoxText() { return hb_->Text(ui::Rect(10, 9, 54, 16)); }
    std::string QuestionText() { return hb_->Text(ui::Rect(10, 16, 50, 23)); }

    ui::HeadlessBackend* hb_ = nullptr;
    std::unique_ptr<ui::Application> app_;
    std::unique_ptr<TAppContext> context_;
    const fs::path work_ = dirs_.Work();
};

// Large enough that writing it takes far longer than the moment before the
// box shows, even on a fast, idle machine (some 20 ms there).
constexpr int kBoards = 400000;
// The box shows and the keys are read once the work has run this long: at
// the next tick of the coarse clock (a few milliseconds), when the first
// boards are written.
constexpr TProgressTiming kSoon{1ms, 0ms, 0ms};

TEST_F(ExportProgressTest, EscAndYesStopTheExportAndKeepTheEarlierFile) {
    const std::string earlier = "an earlier export\r\n";
    ASSERT_TRUE(bbstest::WriteFile((work_ / kCsvFileName).string(), earlier));
    const TBoardList boards = ManyBoards(kBoards);

    std::string box, question;
    std::vector<std::string> during;
    hb_->Key(ui::Key::Esc).Then([&] {
        box = BoxText();
        question = QuestionText();
        during = Names(work_);
    });
    hb_->Key(ui::Key::Enter);  // Yes, the default button
    const std::optional<TExportOutcome> outcome = RunExport(*context_, TExportFormat::Csv, boards, kSoon);
    ASSERT_TRUE(outcome);

    // The question came part-way through the run, while the temporary file
    // was being written beside the earlier one.
    EXPECT_NE(question.find("Stop the export?"), std::string::npos) << question;
    const std::string done = "Boards done: ";
    const std::size_t at = box.find(done);
    ASSERT_NE(at, std::string::npos) << box;
    const long count = std::stol(box.substr(at + done.size()));
    EXPECT_GT(count, 0) << box;
    EXPECT_LT(count, kBoards) << box;
    EXPECT_NE(box.find(" of " + std::to_string(kBoards)), std::string::npos) << box;
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[1], kCsvFileName);
    EXPECT_EQ(during[0].rfind(std::string(".") + kCsvFileName + ".", 0), 0u) << during[0];

    EXPECT_EQ(outcome->End, TExportEnd::Stopped);
    EXPECT_EQ(bbstest::ReadFile((work_ / kCsvFileName).string()), earlier);
    EXPECT_EQ(Names(work_), std::vector<std::string>{kCsvFileName});
    // The progress box has left the desktop.
    EXPECT_EQ(app_->GetDesktop()->Count(), 0u);

    // The user is told in the "Message" box.
    std::string told;
    hb_->Then([&] { told = BoxText(); }).Key(ui::Key::Enter);
    ReportExport(*app_, *outcome);
    EXPECT_NE(told.find("Message"), std::string::npos) << told;
    EXPECT_NE(told.find("Export stopped: VANO-ASC.CSV unchanged"), std::string::npos) << told;
}

TEST_F(ExportProgressTest, EscAndNoGoOnToTheWholeFile) {
    ASSERT_TRUE(bbstest::WriteFile((work_ / kCsvFileName).string(), "an earlier export\r\n"));
    const TBoardList boards = ManyBoards(kBoards);
    hb_->Key(ui::Key::Esc).Key(ui::Key::Esc);  // Esc in the question: go on
    const std::optional<TExportOutcome> outcome = RunExport(*context_, TExportFormat::Csv, boards, kSoon);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(hb_->Remaining(), 0u);  // the question was asked and answered
    EXPECT_EQ(outcome->End, TExportEnd::Written);
    EXPECT_EQ(fs::file_size(work_ / kCsvFileName), static_cast<uintmax_t>(kBoards) * 105);
    EXPECT_EQ(Names(work_), std::vector<std::string>{kCsvFileName});
    EXPECT_EQ(OutcomeText(*outcome), "VANO-ASC.CSV was created");
}

}  // namespace
