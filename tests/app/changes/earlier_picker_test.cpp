// The picker of earlier issues: which folders it offers, in which order, and
// what a folder typed at "Another folder..." is told.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/changes/earlier_issue.h"
#include "changes/changes.h"
#include "changes_fixture.h"

namespace {

using changestest::ChangesTest;

class EarlierPickerTest : public ChangesTest {
  protected:
    void SetUp() override {
        ChangesTest::SetUp();
        WriteIssueAt("jun94/", "6", "1994");
        WriteIssueAt("apr94/", "4", "1994");
        WriteIssueAt("may94/", "5", "1994");
        WriteIssueAt("dec93/", "12", "1993");
        WriteIssueAt("jun94/old/", "3", "1994");
        WriteIssueAt("M\xC3\xA4rz94/", "2", "1994");  // "März94" in UTF-8
        // Not issues: a folder of one table, a plain folder, a file.
        ASSERT_TRUE(bbstest::WriteFile(root_ / "half/bbs.dbf", ""));
        root_.Sub("empty/");
        ASSERT_TRUE(bbstest::WriteFile(root_ / "note.txt", "x"));
        // The issue itself under another name, and its files in another folder.
        ASSERT_EQ(::symlink((root_ / "jun94").c_str(), (root_ / "again").c_str()), 0);
        root_.Sub("links/");
        for (const char* f : {"areas.dbf", "bbs.dbf", "control.dbf"})
            ASSERT_EQ(::symlink((root_ / "jun94/" + f).c_str(), (root_ / "links/" + f).c_str()), 0);
    }
};

std::vector<std::string> Names(const std::vector<TIssueCandidate>& candidates) {
    std::vector<std::string> names;
    for (const TIssueCandidate& c : candidates) names.push_back(CandidateText(c));
    return names;
}

TEST_F(EarlierPickerTest, FoldersBesideAndInsideHoldingAnotherIssueNewestFirst) {
    const TIssue issue(root_ / "jun94/");
    EXPECT_EQ(Names(IssueCandidates(issue, NearbyFolders(issue))),
              (std::vector<std::string>{"May 1994        may94", "April 1994      apr94",
                                        "March 1994      old", "February 1994   M\x84rz94",
                                        "December 1993   dec93"}));
    // Named twice, and by a path with a trailing slash missing: still once.
    EXPECT_EQ(Names(IssueCandidates(issue, {root_ / "may94", root_ / "may94/", root_ / "jun94"})),
              (std::vector<std::string>{"May 1994        may94"}));
}

TEST_F(EarlierPickerTest, AnIssueFromTheCurrentFolderSeesItsNeighbours) {
    const std::string before = std::filesystem::current_path();
    ASSERT_EQ(::chdir((root_ / "may94").c_str()), 0);
    const TIssue issue{};
    const std::vector<std::string> names = Names(IssueCandidates(issue, NearbyFolders(issue)));
    ASSERT_EQ(::chdir(before.c_str()), 0);
    // June's own "old" is inside June, not beside May.
    EXPECT_EQ(names,
              (std::vector<std::string>{"June 1994       jun94", "April 1994      apr94",
                                        "February 1994   M\x84rz94", "December 1993   dec93"}));
}

TEST_F(EarlierPickerTest, ThePickerListsTheIssuesThenAnotherFolderAndEscCancels) {
    MakeApp("jun94/");
    browse::DialogParts picker;
    std::string items;
    hb_->Alt('h');
    Capture(picker);
    // The dialog at (5, 3) of the desktop, its list at (2, 2): screen (7, 6).
    hb_->Then([&] { items = hb_->Text(ui::Rect(7, 6, 52, 12)); });
    hb_->Key(ui::Key::Esc);
    Play();
    EXPECT_EQ(picker.title, "Changes Since");
    // Padded to the list's width in characters: `wide` counts the bytes of
    // UTF-8 beyond one a character.
    auto item = [](const std::string& s, std::size_t wide = 0) {
        return " " + s + std::string(44 - (s.size() - wide), ' ');
    };
    EXPECT_EQ(items, item("May 1994        may94") + "\n" + item("April 1994      apr94") + "\n" +
                         item("March 1994      old") + "\n" +
                         // The screen shows code page 437's ä as UTF-8 again.
                         item("February 1994   M\xC3\xA4rz94", 1) + "\n" +
                         item("December 1993   dec93") + "\n" + item("Another folder..."));
    EXPECT_EQ(browse::CascadeWindowsOnDesktop(*app_), 0);
}

TEST_F(EarlierPickerTest, AFolderWithANonAsciiNameIsPickedOrTypedInCodePage437) {
    for (const bool typed : {false, true}) {
        MakeApp("jun94/");
        browse::DialogParts told;
        hb_->Alt('h');
        if (typed) {
            hb_->Key(ui::Key::End).Key(ui::Key::Enter);
            hb_->Type(root_.Path() + "M\x84rz94").Key(ui::Key::Enter);
        } else {
            hb_->Key(ui::Key::Down).Key(ui::Key::Down).Key(ui::Key::Down).Key(ui::Key::Enter);
        }
        Capture(told);
        hb_->Key(ui::Key::Enter);
        Play();
        // Both issues hold no boards: nothing changed, which only a folder
        // found and compared can say.
        EXPECT_EQ(told.title, "Message") << typed;
        ASSERT_EQ(told.texts.size(), 1u) << typed;
        EXPECT_EQ(told.texts[0].second, "No changes since February 1994") << typed;
    }
}

TEST_F(EarlierPickerTest, AFolderThatCannotBeTheEarlierIssueIsToldAndOpensNothing) {
    const struct {
        std::string typed;
        std::string error;
    } cases[] = {
        {root_ / "nowhere", kNoFolderError},     {root_ / "note.txt", kNoFolderError},
        {root_ / "half", kTableUnreadableError}, {root_ / "empty/", kNoIssueError},
        {root_ / "jun94", kSameIssueError},      {root_ / "again/", kSameIssueError},
        {root_ / "links", kSameIssueError},
    };
    for (const auto& c : cases) {
        MakeApp("jun94/");
        browse::DialogParts input, error;
        std::string inputText;
        hb_->Alt('h').Key(ui::Key::End).Key(ui::Key::Enter);
        Capture(input);
        hb_->Then([&] {
            if (auto* d = dynamic_cast<ui::Dialog*>(app_->TopView()))
                for (std::size_t i = 0; i < d->Count(); ++i)
                    if (auto* line = dynamic_cast<ui::InputLine*>(d->At(i)))
                        inputText = line->Text();
        });
        hb_->Type(c.typed).Key(ui::Key::Enter);
        Capture(error);
        hb_->Key(ui::Key::Enter);
        Play();
        EXPECT_EQ(input.title, "Earlier Issue") << c.typed;
        // The line started from the folder the issue lies in.
        EXPECT_EQ(inputText, std::filesystem::canonical(root_.Path()).string() + "/") << c.typed;
        EXPECT_EQ(error.title, "Error") << c.typed;
        ASSERT_EQ(error.texts.size(), 1u) << c.typed;
        EXPECT_EQ(error.texts[0].second, c.error) << c.typed;
        EXPECT_EQ(browse::CascadeWindowsOnDesktop(*app_), 0) << c.typed;
    }
}

}  // namespace
