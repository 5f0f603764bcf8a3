// A bbs.dbf cut short in the middle of a record: every load that meets it
// says once how many boards it could read, and an export of what was read
// keeps its file but says it holds only those boards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/browse_fixture.h"
#include "app/export_scope.h"
#include "app/list_window.h"
#include "export/export.h"
#include "model/commands.h"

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
    ExportAll(cmExportCsv);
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
    ExportAll(cmExportCsv);
    EXPECT_EQ(boxes_, std::vector<std::string>{std::string("Message: ") + kCsvFileName + " was created"});
}

}  // namespace
