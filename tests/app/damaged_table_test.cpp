// A bbs.dbf cut short in the middle of a record: every load that meets it
// says once how many boards it could read, and an export of what was read
// keeps its file but says it holds only those boards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/browse_fixture.h"
#include "app/export_scope.h"
#include "app/list_window.h"
#include "app/search/search_ui.h"
#include "app/welcome.h"
#include "export/export.h"
#include "model/commands.h"
#include "model/current_store.h"

namespace {

namespace fs = std::filesystem;
using browse::DialogParts;
using browse::Inspect;

// Three whole boards, then half of the fourth.
class DamagedTable : public apptest::IssueTest {
  protected:
    void SetUp() override {
        IssueTest::SetUp();
        WriteAreas({{{"011", "Aldwin Metro", "Aldwin"}}});
        WriteBoards({apptest::Board("Delta", "011"), apptest::Board("Alpha", "011"),
                     apptest::Board("Charlie", "011"), apptest::Board("Bravo", "011"),
                     apptest::Board("Echo", "011")});
        WriteControl("9", "1994");
        ASSERT_TRUE(bbstest::CutTableShort(data_ + "bbs.dbf", 3));
        MakeApp();
    }

    // Every dialog the script meets, by title and first text.
    void Capture() {
        hb_->Then([this] {
            const DialogParts parts = Inspect(app_->TopView());
            if (!parts.title.empty())
                boxes_.push_back(parts.title + ": " +
                                 (parts.texts.empty() ? std::string() : parts.texts[0].second));
        });
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        auto* w = dynamic_cast<TBbsListWindow*>(app_->GetDesktop()->FrontWindow());
        if (w == nullptr) return out;
        for (std::size_t i = 0; i < w->ListView->Boards.Count(); ++i)
            out.push_back(w->ListView->Boards.At(i).NAME.str());
        return out;
    }

    std::vector<std::string> boxes_;
};

const char* const kDamaged = "Error: BBS.DBF is damaged: 3 boards read";

TEST_F(DamagedTable, ListWindowsShowWhatWasReadAndSaySoOnce) {
    struct Case {
        const char* what;
        std::vector<char> alts;  // Alt-L, or Alt-A and Enter on the one area
    };
    for (const Case& c : {Case{"alpha", {'l'}}, Case{"area", {'a'}}}) {
        SCOPED_TRACE(c.what);
        MakeApp();
        boxes_.clear();
        hb_->Alt(c.alts[0]);
        if (c.alts[0] == 'a') hb_->Key(ui::Key::Enter);
        Capture();
        hb_->Key(ui::Key::Enter);
        Capture();
        app_->Run();
        EXPECT_EQ(boxes_, std::vector<std::string>{kDamaged});
        EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Charlie", "Delta"}));
    }
}

TEST_F(DamagedTable, WholeTableExportKeepsItsFileAndSaysItHoldsOnlyThoseBoards) {
    Capture();
    hb_->Key(ui::Key::Enter);
    Capture();
    hb_->Key(ui::Key::Enter);
    ExportAll(app_->Context(), TExportFormat::Csv);
    EXPECT_EQ(boxes_, (std::vector<std::string>{
                          kDamaged, std::string("Message: ") + kCsvFileName + " holds only those boards"}));
    const std::string csv = bbstest::ReadFile(work_ + kCsvFileName);
    EXPECT_NE(csv.find("Delta"), std::string::npos);
    EXPECT_NE(csv.find("Charlie"), std::string::npos);
    EXPECT_EQ(csv.find("Bravo"), std::string::npos);
}

TEST_F(DamagedTable, WholeTableIntactSaysNothingMore) {
    WriteBoards({apptest::Board("Alpha", "011")});
    Capture();
    hb_->Key(ui::Key::Enter);
    ExportAll(app_->Context(), TExportFormat::Csv);
    EXPECT_EQ(boxes_, std::vector<std::string>{std::string("Message: ") + kCsvFileName + " was created"});
}

// A file of the issue the system fails to read (EIO: a link to the process's
// own memory, which fails at offset 0 even for root): whatever meets it ends
// the run at once, with no box over it, and leaves the report for main.
TEST_F(DamagedTable, AFileTheSystemCannotReadEndsTheRunWithItsReport) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(TBbsApp&, const TIssue&)> run;
    };
    const auto keys = [this](char alt) {
        return [this, alt](TBbsApp& app, const TIssue&) {
            hb_->Alt(alt);
            app.Run();
        };
    };
    const Case cases[] = {
        {"Alt-L", "bbs.dbf", keys('l')},
        {"Alt-A", "areas.dbf", keys('a')},
        {"the welcome box", "control.dbf", [](TBbsApp& app, const TIssue&) { ShowWelcome(app.Context()); }},
        {"a search of the table", "bbs.dbf",
         [](TBbsApp& app, const TIssue& issue) {
             std::optional<TBbsCollection> result;
             EXPECT_FALSE(SearchBoards(app, TSearchKind::Keyword, result, nullptr, issue));
         }},
        {"the headings of an export", "areas.dbf",
         [](TBbsApp& app, const TIssue&) { ExportAll(app.Context(), TExportFormat::Ascii); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBoards({apptest::Board("Alpha", "011")});
        WriteAreas({{{"011", "Aldwin Metro", "Aldwin"}}});
        WriteControl("9", "1994");
        issue_.Stores().Forget();
        const std::string path = data_ + c.file;
        fs::remove(path);
        fs::create_symlink("/proc/self/mem", path);
        MakeApp();
        boxes_.clear();
        Capture();
        c.run(*app_, issue_);
        // Whatever was still to come meets a run that has ended.
        hb_->Key(ui::Key::Enter);
        app_->Run();
        EXPECT_EQ(app_->EndReport(), path + ": Input/output error");
        EXPECT_EQ(boxes_, std::vector<std::string>{});
        EXPECT_EQ(app_->GetDesktop()->FrontWindow(), nullptr);
        // An export that met it leaves no file, whole or temporary.
        std::vector<std::string> left;
        for (const fs::directory_entry& e : fs::directory_iterator(work_))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{});
        fs::remove(path);
    }
}

}  // namespace
