// List windows while bbs.dbf changes under them: a window keeps the boards it
// was opened on (scrolling, the information dialog and its export all read
// them), and a list asked for afterwards reads the file as it is then.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/area_chooser.h"
#include "app/board_lists.h"
#include "browse_fixture.h"
#include "export/export.h"
#include "model/board_store.h"
#include "model/current_store.h"
#include "model/commands.h"
#include "ui/app.h"

namespace browse {
namespace {

namespace fs = std::filesystem;

std::string Name(int i) {
    return "Board " + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

std::vector<DbfRow> Boards(int n, const std::string& prefix = "") {
    std::vector<DbfRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(BoardRow(prefix + Name(i), i % 2 == 0 ? "011" : "012", "Sysop"));
    return rows;
}

class StoreWindowTest : public BrowseTest {
  protected:
    void SetUp() override {
        BrowseTest::SetUp();
        issue_.Stores().Forget();
        ASSERT_TRUE(work_.Ok());
        before_ = fs::current_path();
        fs::current_path(work_.Path());  // where the exports land
    }
    void TearDown() override {
        fs::current_path(before_);
        issue_.Stores().Forget();
        BrowseTest::TearDown();
    }

    // The front window's list written as CSV, as "Selected" in the Verify box
    // does, and the message box closed; the file's bytes.
    std::string ExportFront() {
        fs::remove(work_ / kCsvFileName);
        hb_->Then([this] {
            ui::Message(Front()->ListView, ui::evCommand, cmExportSelected, nullptr,
                        static_cast<intptr_t>(TExportFormat::Csv));
        });
        hb_->Key(ui::Key::Enter);
        Run();
        return bbstest::ReadFile(work_ / kCsvFileName);
    }

    bbstest::TempDir work_;
    fs::path before_;
};

constexpr int kBoards = 60;  // more than a page
const TAreaRecord kArea = [] {
    TAreaRecord a;
    a.AREA_C = "011";
    a.DESC = "Area";
    return a;
}();

// Each way the file can change under open windows, and what a list asked for
// afterwards then holds: nullopt when bbs.dbf cannot be opened.
struct Change {
    const char* what;
    std::function<void(const std::string& file)> apply;
    std::optional<std::size_t> alphaAfter;
    std::string firstAfter;
};

TEST_F(StoreWindowTest, OpenWindowsKeepTheirBoardsWhenTheFileChanges) {
    const std::vector<Change> changes = {
        {"replaced by another table",
         [](const std::string& file) {
             ASSERT_TRUE(bbstest::WriteBoards(file + ".new", Boards(5, "New ")));
             fs::rename(file + ".new", file);
         },
         5, "New Board 00"},
        {"cut short in the middle of a record",
         [](const std::string& file) {
             // The header, then 10 whole records and part of the 11th.
             const std::string bytes = bbstest::ReadFile(file);
             const auto le16 = [&](std::size_t at) {
                 return static_cast<std::size_t>(static_cast<uint8_t>(bytes[at]) |
                                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
             };
             const std::size_t header = le16(8);
             const std::size_t record = le16(10);
             fs::resize_file(file, header + record * 10 + record / 2);
         },
         10, "Board 00"},
        {"cut to nothing", [](const std::string& file) { fs::resize_file(file, 0); }, std::nullopt,
         ""},
        {"removed", [](const std::string& file) { fs::remove(file); }, std::nullopt, ""},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        MakeApp();
        issue_.Stores().Forget();
        WriteBoards(Boards(kBoards));
        hb_->Alt('l');
        hb_->Then([this] { OpenAreaWindow(app_->Context(), kArea); });
        Run();
        ASSERT_EQ(WindowCount(), 2);
        const std::string areaBefore = ExportFront();
        ASSERT_FALSE(areaBefore.empty());

        c.apply(dir_ + "bbs.dbf");

        // The area window: to its end and back a page, the information of
        // the board there, then its export.
        std::string infoName;
        hb_->Key(ui::Key::End).Key(ui::Key::PgUp).Key(ui::Key::Enter);
        hb_->Then([&] {
            for (const auto& [bounds, text] : Inspect(app_->TopView()).texts)
                if (text.starts_with("Board ")) infoName = text;
        });
        hb_->Key(ui::Key::Esc);
        Run();
        const TBbsListView* view = Front()->ListView;
        EXPECT_TRUE(infoName.starts_with(view->Boards.At(view->CurrentIndex).NAME.str()))
            << infoName;
        EXPECT_GT(view->CurrentIndex, 0u);  // End and PgUp moved through the old boards
        EXPECT_EQ(Front()->ListView->Boards.Count(), kBoards / 2u);
        EXPECT_EQ(ExportFront(), areaBefore);  // byte for byte what it wrote before

        // The alphabetical window behind it draws its old boards.
        hb_->Key(ui::Key::F6);  // next window
        Run();
        ASSERT_NE(Front(), nullptr);
        EXPECT_EQ(Front()->ListView->Boards.Count(), static_cast<std::size_t>(kBoards));
        EXPECT_NE(Inside(2).find("Board 00"), std::string::npos) << Inside(2);

        // A list asked for now reads the file as it is.
        const auto alpha = LoadAlphaList(issue_);
        ASSERT_EQ(alpha.has_value(), c.alphaAfter.has_value());
        if (alpha) {
            ASSERT_EQ(alpha->Count(), *c.alphaAfter);
            EXPECT_EQ(alpha->At(0).NAME.str(), c.firstAfter);
        }
        app_.reset();
    }
}

// An unchanged file is read once, however many lists, searches and exports
// draw on it; a window's list, a second Alt-L and the whole table share the
// very same boards.
TEST_F(StoreWindowTest, AnUnchangedFileIsReadOnceAndShared) {
    WriteBoards(Boards(kBoards));
    hb_->Alt('l').Alt('l');
    Run();
    ASSERT_EQ(WindowCount(), 2);
    const auto all = LoadAllBoards(issue_);
    ASSERT_TRUE(all.has_value());
    const TBbsCollection& front = Front()->ListView->Boards;
    ASSERT_NE(front.Store(), nullptr);
    EXPECT_EQ(front.Store(), all->Store());
    EXPECT_EQ(&front.At(0), &all->Store()->Row(0));  // "Board 00", the first row
    ui::Desktop* desktop = app_->GetDesktop();
    int onTheStore = 0;
    for (std::size_t i = 0; i < desktop->Count(); ++i)
        if (auto* w = dynamic_cast<TBbsListWindow*>(desktop->At(i)))
            onTheStore += w->ListView->Boards.Store() == front.Store() ? 1 : 0;
    EXPECT_EQ(onTheStore, 2);
}

// The first load of a store reports to the "Loading" box, which shows once the
// load has run a moment and is gone when the window opens; a load cannot be
// stopped, so the box says nothing of Esc.
ui::HeadlessBackend* gScreen = nullptr;
bool gQuick = false;
std::vector<std::string> gSeen;

TStoreProgress WatchedLoad(ui::Application& host) {
    using namespace std::chrono_literals;
    TStoreProgress real = gQuick ? LoadProgress(host, {0ms, 0ms, 0ms}) : LoadProgress(host);
    return [real](uint64_t done, uint64_t total) {
        real(done, total);
        gSeen.push_back(gScreen->Text(ui::Rect(0, 0, 80, 25)));
    };
}

TEST_F(StoreWindowTest, TheFirstLoadShowsItsProgressPastAMoment) {
    WriteBoards(Boards(kBoards));
    struct Case {
        bool quick;
        bool shown;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.quick ? "shown at once" : "a load quicker than the moment");
        MakeApp();
        issue_.Stores().Forget();
        gScreen = hb_;
        gQuick = c.quick;
        gSeen.clear();
        issue_.Stores().SetProgressMaker([this] { return WatchedLoad(*app_); });
        hb_->Alt('l');
        Run();
        issue_.Stores().SetProgressMaker([this] { return DefaultLoadProgress(*app_); });
        ASSERT_FALSE(gSeen.empty());  // told at least of the end
        const std::string& last = gSeen.back();
        EXPECT_EQ(last.find("Loading") != std::string::npos, c.shown) << last;
        EXPECT_EQ(last.find("Boards done: 60 of 60") != std::string::npos, c.shown) << last;
        EXPECT_EQ(last.find("Esc stops"), std::string::npos) << last;
        // Gone once the window is there.
        EXPECT_EQ(WindowCount(), 1);
        EXPECT_EQ(hb_->Text(ui::Rect(0, 0, 80, 25)).find("Loading"), std::string::npos);
        app_.reset();
    }
}

}  // namespace
}  // namespace browse
