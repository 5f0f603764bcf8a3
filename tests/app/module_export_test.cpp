// Export/Other on the headless screen: the module picker, the "Dialling Info"
// dialog and a run of a shipped module.
#include "app/module_export.h"

#include <filesystem>
#include <fstream>

#include "app/export_scope.h"
#include "app_fixture.h"
#include "export/export.h"
#include "model/commands.h"

using apptest::Board;
using apptest::IssueTest;

namespace fs = std::filesystem;

namespace {

class ModuleExportTest : public IssueTest {
  protected:
    void SetUp() override {
        IssueTest::SetUp();
        WriteAreas({{{"011", "Johannesburg", "Gauteng", ""}}});
        WriteBoards({Board("Zulu Board", "011"), Board("Alpha Board", "012")});
        WriteControl("9", "1994");
        MakeApp();
    }
    void AddShippedModules() {
        for (const auto& entry : fs::directory_iterator(BBSVIEW_BIN_DIR))
            if (entry.path().extension() == ".bin")
                fs::copy_file(entry.path(), data_ + entry.path().filename().string());
    }
    TBoardList Boards() {
        TBoardList list;
        for (const char* name : {"Alpha Board", "Zulu Board"}) {
            auto b = std::make_unique<TBbsRecord>();
            b->NAME = name;
            b->NUMBER = "(011) 555-0100";
            list.push_back(std::move(b));
        }
        return list;
    }
};

}  // namespace

TEST_F(ModuleExportTest, WithoutModulesNothingIsShown) {
    hb_->Key(ui::Key::Enter);
    EXPECT_FALSE(ExportList(cmExportOther, Boards()));
    EXPECT_EQ(hb_->Remaining(), 1u);  // no dialog took the key
}

TEST_F(ModuleExportTest, PickerAndDialogShowTheModulesAndTheDefaults) {
    AddShippedModules();
    const std::vector<TModuleItem> modules = ListModules(DataDir);
    ASSERT_GE(modules.size(), 2u);
    std::optional<TModuleImage> first = LoadModule(DataDir, modules[0].FileName);
    ASSERT_TRUE(first.has_value());

    std::string picker, dialog;
    // Picker at (5, 5, 41, 15) on the desktop; its list at (2, 2, 20, 8).
    hb_->Then([&] { picker = hb_->Text(ui::Rect(5, 6, 41, 16)); });
    hb_->Key(ui::Key::Enter);
    // "Dialling Info" at (5, 2, 47, 22).
    hb_->Then([&] { dialog = hb_->Text(ui::Rect(5, 3, 47, 23)); });
    hb_->Key(ui::Key::Esc);
    EXPECT_FALSE(ExportList(cmExportOther, Boards()));

    EXPECT_NE(picker.find("Choose Option"), std::string::npos) << picker;
    for (const TModuleItem& m : modules)
        EXPECT_NE(picker.find(m.Description), std::string::npos) << m.Description;
    EXPECT_LT(picker.find(modules[0].Description), picker.find(modules[1].Description));
    EXPECT_NE(dialog.find("Dialling Info"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("(•)   9600"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("(•) Zmodem"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("011"), std::string::npos);
    EXPECT_NE(dialog.find(first->OutputPath()), std::string::npos) << dialog;
    // Cancelled: nothing was written.
    EXPECT_FALSE(fs::exists(work_ + first->OutputPath()));
}

TEST_F(ModuleExportTest, AcceptedDialogRunsTheModuleAndReportsThePathAsStored) {
    AddShippedModules();
    // A typed path of 64 characters keeps the 63 the module's header holds.
    const std::string typed = std::string(60, 'p') + ".out";
    hb_->Key(ui::Key::Enter);  // the first module
    // From the dialling code (inserted last, so focused) on to the speeds,
    // the protocols and the path, whose text the typing replaces.
    for (int i = 0; i < 3; ++i) hb_->Key(ui::Key::Tab);
    hb_->Type(typed);
    hb_->Key(ui::Key::Enter);
    ASSERT_TRUE(ExportList(cmExportOther, Boards()));
    EXPECT_FALSE(ExportFailed);
    EXPECT_EQ(ExportFileName, typed.substr(0, 63));
    EXPECT_TRUE(fs::exists(work_ + typed.substr(0, 63)));
    EXPECT_FALSE(fs::exists(work_ + typed));
}

TEST_F(ModuleExportTest, WholeTableThroughTheScopeRuleIsReported) {
    AddShippedModules();
    const std::vector<TModuleItem> modules = ListModules(DataDir);
    ASSERT_FALSE(modules.empty());
    const std::string path = LoadModule(DataDir, modules[0].FileName)->OutputPath();
    std::string box;
    hb_->Key(ui::Key::Enter).Key(ui::Key::Enter);
    hb_->Then([&] { box = hb_->Text(ui::Rect(10, 9, 50, 16)); });
    hb_->Key(ui::Key::Enter);
    EXPECT_TRUE(ExportScopeRule(cmExportOther));
    EXPECT_NE(box.find(path + " was created"), std::string::npos) << box;
    EXPECT_TRUE(fs::exists(work_ + path));
}
