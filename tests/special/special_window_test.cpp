// Alt-P on the headless screen: the picker, the coloured window, closing it,
// the cascade it shares with board lists, and the export of its lines.
#include <sys/stat.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "../app/browse_fixture.h"
#include "app/scope_rule.h"
#include "app/special/special_export_ui.h"
#include "app/special/special_window_ui.h"
#include "model/commands.h"
#include "special_records.h"
#include "support/test_support.h"
#include "ui/palette.h"

namespace {

using bbstest::ReadFile;
using specialtest::List;

// Four lines, shorter than the window.
const List kColours = {"Colours",
                       {{0x1E, "  HEADING"},
                        {0x4F, "white on red"},
                        {0x8C, "blinking light red"},
                        {0x2A, "last line"}}};
// Thirty lines, longer than the 21 rows of the first window.
List LongList() {
    List l{"Long", {}};
    for (int i = 0; i < 30; ++i)
        l.lines.push_back({static_cast<uint8_t>(i % 2 ? 0x1F : 0x17),
                           "line " + std::string(i < 10 ? "0" : "") + std::to_string(i)});
    l.lines.back().first = 0x5E;
    return l;
}
// BuildFiles writes an index record with count 0 for this list and no text records.
const List kEmpty = {"Empty", {}};

// The first window's interior: screen rows 2 to 22, columns 1 to 78; its
// scroll bar is column 79.
constexpr int kTop = 2;
// There are 21 rows from kTop to kBottom inclusive, so a 30-line list scrolled to its end has a
// delta of 30 - 21 = 9.
constexpr int kBottom = 22;

// Keys queued on hb_ do nothing until Play runs the app's loop; Then callbacks run at their place
// in that script, which is how state is captured mid-run.
class SpecialTest : public apptest::IssueTest {
  protected:
    void SetUp() override {
        IssueTest::SetUp();
        // Every helper below drives app_ and hb_, so the app must exist before a test queues any
        // script.
        MakeApp();
    }
    void TearDown() override {
        // Every window on the desktop is counted, and nothing else.
        if (app_) {
            // The context's window count must match the windows actually on the desktop; a test
            // that leaves the numbering out of step with the desktop fails here.
            EXPECT_EQ(app_->Context().Windows.Count(), browse::CascadeWindowsOnDesktop(*app_));
        }
        // The app is destroyed before the base fixture tears down, since the app was built on the
        // base's issue_.
        app_.reset();
        IssueTest::TearDown();
    }

    void MakeMonoApp() {
        app_.reset();
        // An 80 by 25 screen whose last argument is 0; the monochrome test relies on this screen
        // to get attribute 0x07 on every row.
        auto backend = std::make_unique<ui::HeadlessBackend>(80, 25, 0);
        // hb_ does not own the backend and is taken before the move; it stays usable only while
        // app_ lives.
        hb_ = backend.get();
        app_ = std::make_unique<TBbsApp>(std::move(backend), issue_);
    }

    void WriteLists(const std::vector<List>& lists, const std::string& inx = "special.inx",
                    const std::string& txt = "special.txt") {
        // An ASSERT failing here returns from this helper only, so the calling test goes on
        // running.
        const auto [index, text] = specialtest::BuildFiles(lists);
        ASSERT_TRUE(bbstest::WriteFile(data_ + inx, index));
        ASSERT_TRUE(bbstest::WriteFile(data_ + txt, text));
    }

    // Opens the list at that place of the picker.
    void OpenList(int place = 0) {
        // The picker opens on its first title; each Down moves one title, and Enter opens the one
        // marked.
        hb_->Alt('p');
        for (int i = 0; i < place; ++i) hb_->Key(ui::Key::Down);
        hb_->Key(ui::Key::Enter);
    }
    // Export/<letter>, answered "Selected" in the Verify box.
    void ExportSelected(char letter) {
        hb_->Alt('e').Char(static_cast<uint8_t>(letter));
        hb_->Key(ui::Key::Enter);
    }
    // Copies the modal dialog's parts when the script reaches this point.
    void Capture(browse::DialogParts& parts) {
        // parts is captured by reference, so it must outlive Play, which is when the callback
        // runs.
        hb_->Then([this, &parts] { parts = browse::Inspect(app_->TopView()); });
    }

    // Plays the script on the application's own loop.
    void Play() { app_->Run(); }

    // Windows come back in desktop order; the cascade test relies on this to read specials[0] as
    // the earlier window.
    std::vector<TSpecialWindow*> SpecialWindows() const {
        std::vector<TSpecialWindow*> out;
        ui::Desktop* d = app_->GetDesktop();
        for (size_t i = 0; i < d->Count(); ++i)
            if (auto* w = dynamic_cast<TSpecialWindow*>(d->At(i))) out.push_back(w);
        return out;
    }
    TSpecialWindow* Front() const {
        // Null when no window is in front or the front window is not a special window.
        return dynamic_cast<TSpecialWindow*>(app_->GetDesktop()->FrontWindow());
    }
    // Columns 1 to 78 of row y, so 78 characters, which is the width Padded builds.
    std::string Inside(int y) const { return hb_->Text(ui::Rect(1, y, 79, y + 1)); }
    // The attribute of every interior cell of a row, when they are all one;
    // -1 when they differ.
    int RowAttr(int y) const {
        // The first interior cell sets the reference, and columns 2 to 78 are compared with it.
        const uint8_t a = hb_->AttrAt(1, y);
        for (int x = 2; x < 79; ++x)
            if (hb_->AttrAt(x, y) != a) return -1;
        return a;
    }
};

// One blank, the text, then blanks to 40 characters: "Colours" gives 1 + 7 + 32 = 40, the width of
// a list running from x 2 to 42.
std::string Item(const std::string& s) {
    return " " + s + std::string(39 - s.size(), ' ');
}

// A line padded to the interior's 78 columns, for example "  HEADING" plus 69 blanks.
std::string Padded(const std::string& s) {
    return s + std::string(78 - s.size(), ' ');
}

TEST_F(SpecialTest, ThePickerShowsTheTitlesAndOpensTheChosenList) {
    WriteLists({kColours, LongList(), kEmpty});
    browse::DialogParts picker;
    std::string titles;
    hb_->Alt('p');
    Capture(picker);
    // The list box: dialog (5, 3) on the desktop, list (2, 2, 42, 11) in it.
    hb_->Then([&] { titles = hb_->Text(ui::Rect(7, 6, 47, 9)); });
    // Down then Enter opens the second title, "Long".
    hb_->Key(ui::Key::Down).Key(ui::Key::Enter);
    Play();

    EXPECT_EQ(picker.title, "Choose Option");
    EXPECT_EQ(picker.bounds, ui::Rect(5, 3, 63, 16));
    ASSERT_EQ(picker.buttons.size(), 2u);
    EXPECT_EQ(picker.buttons[0].bounds, ui::Rect(45, 2, 55, 4));
    EXPECT_EQ(picker.buttons[0].command, ui::cmOK);
    EXPECT_TRUE(picker.buttons[0].isDefault);
    EXPECT_EQ(picker.buttons[1].bounds, ui::Rect(45, 5, 55, 7));
    EXPECT_EQ(picker.buttons[1].command, ui::cmCancel);
    // Each item after a blank, across the list's whole width.
    EXPECT_EQ(titles, Item("Colours") + "\n" + Item("Long") + "\n" + Item("Empty"));

    TSpecialWindow* w = Front();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title, "Long");
    // Number 1 because no other window is open.
    EXPECT_EQ(w->number, 1);
    EXPECT_EQ(w->Bounds(), app_->GetDesktop()->Extent());
    EXPECT_EQ(w->palette, ui::PaletteKind::Cyan);
    EXPECT_EQ(w->growMode, ui::gfGrowHiX | ui::gfGrowHiY);
    EXPECT_EQ(w->Scroller->growMode, ui::gfGrowHiX | ui::gfGrowHiY);
    // Frame rows and columns excluded: 78 by 21, which lands on screen rows kTop to kBottom.
    EXPECT_EQ(w->Scroller->Bounds(), ui::Rect(1, 1, 79, 22));
    EXPECT_EQ(w->Scroller->Lines().size(), 30u);
    EXPECT_EQ(app_->Context().Windows.Count(), 1);
}

TEST_F(SpecialTest, TheWindowFollowsTheScreensRightAndBottomEdges) {
    WriteLists({LongList()});
    OpenList();
    // The desktop becomes 100 by 28, which leaves 2 of the 30 screen rows outside it; the window
    // grows with it to an interior of 98 by 26, so End gives a delta of 30 - 26 = 4.
    hb_->Resize(100, 30);
    hb_->Key(ui::Key::End);
    Play();
    TSpecialWindow* w = Front();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Bounds(), ui::Rect(0, 0, 100, 28));
    EXPECT_EQ(w->Scroller->Size(), ui::Point(98, 26));
    // 26 rows now: the end of the list is line 29 on the last of them.
    EXPECT_EQ(w->Scroller->Delta().y, 4);
    // Screen row 27 is the scroller's last row: desktop row 26 plus one.
    EXPECT_EQ(hb_->Text(ui::Rect(1, 27, 8, 28)), "line 29");
    EXPECT_EQ(hb_->Text(ui::Rect(99, 26, 100, 28)), "■\n▼");
}

TEST_F(SpecialTest, CancellingThePickerOpensNothing) {
    WriteLists({kColours});
    hb_->Alt('p').Key(ui::Key::Esc);
    // Two Tabs move the focus from the list past OK to Cancel.
    hb_->Alt('p').Key(ui::Key::Tab).Key(ui::Key::Tab).Key(ui::Key::Enter);  // "Cancel"
    Play();
    EXPECT_TRUE(SpecialWindows().empty());
}

TEST_F(SpecialTest, EachLineInItsColourAndTheRowsBelowInTheLastLinesColour) {
    WriteLists({kColours});
    OpenList();
    Play();
    EXPECT_EQ(Inside(kTop), Padded("  HEADING"));
    EXPECT_EQ(Inside(kTop + 3), Padded("last line"));
    const int want[] = {0x1E, 0x4F, 0x8C, 0x2A};
    // The colour covers the whole row, not only the text.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RowAttr(kTop + i), want[i]) << "line " << i;
    // Rows past the last line are blank but drawn in the last line's attribute, 0x2A.
    for (int y = kTop + 4; y <= kBottom; ++y) {
        EXPECT_EQ(Inside(y), std::string(78, ' ')) << "row " << y;
        EXPECT_EQ(RowAttr(y), 0x2A) << "row " << y;
    }
    // The frame and the bar keep the cyan window's colours.
    EXPECT_EQ(hb_->AttrAt(0, kTop), ui::PaletteAttr(ui::PaletteKind::Cyan, ui::Role::FrameActive));
    // With the view at the top, the thumb sits directly under the bar's up arrow.
    EXPECT_EQ(hb_->Text(ui::Rect(79, kTop, 80, kTop + 2)), "▲\n■");
}

TEST_F(SpecialTest, AMonochromeScreenShowsEveryLineLightGreyOnBlack) {
    MakeMonoApp();
    WriteLists({kColours});
    OpenList();
    Play();
    EXPECT_EQ(Inside(kTop + 2), Padded("blinking light red"));
    // The blank rows below the lines are checked as well.
    for (int y = kTop; y <= kBottom; ++y) EXPECT_EQ(RowAttr(y), 0x07) << "row " << y;
}

struct EndCase {
    const char* what;
    std::function<void(ui::HeadlessBackend&)> keys;
};

TEST_F(SpecialTest, ScrollingToTheEndBringsTheLastLineToTheBottomRow) {
    // Each way of reaching the end must stop at delta 9; the repeated keys and clicks check that
    // going past the end clamps there.
    const EndCase cases[] = {
        {"End", [](auto& hb) { hb.Key(ui::Key::End); }},
        {"Ctrl-PgDn", [](auto& hb) { hb.Key(ui::Key::PgDn, ui::kmCtrl); }},
        {"PgDn twice", [](auto& hb) { hb.Key(ui::Key::PgDn).Key(ui::Key::PgDn); }},
        {"Down nine times",
         [](auto& hb) {
             for (int i = 0; i < 9; ++i) hb.Key(ui::Key::Down);
         }},
        {"the bar's down arrow",
         [](auto& hb) {
             // Twelve clicks are three more than the nine steps to the end.
             for (int i = 0; i < 12; ++i) hb.Click(79, kBottom);
         }},
    };
    WriteLists({LongList()});
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh app for each case, so no case's scroll position carries into the next; the files
        // written before the loop stay.
        MakeApp();
        OpenList();
        c.keys(*hb_);
        Play();
        EXPECT_EQ(Front()->Scroller->Delta().y, 9);
        EXPECT_EQ(Inside(kTop), Padded("line 09"));
        EXPECT_EQ(Inside(kBottom), Padded("line 29"));
        EXPECT_EQ(RowAttr(kBottom), 0x5E);
        // The thumb stands on the bar's last row above the down arrow.
        EXPECT_EQ(hb_->Text(ui::Rect(79, kBottom - 1, 80, kBottom + 1)), "■\n▼");
    }
    MakeApp();
    OpenList();
    // Home after End must bring the view back to the first line.
    hb_->Key(ui::Key::End).Key(ui::Key::Home);
    Play();
    EXPECT_EQ(Inside(kTop), Padded("line 00"));
}

TEST_F(SpecialTest, AListWithoutLinesDrawsBlankRows) {
    WriteLists({kEmpty});
    OpenList();
    // End and PgDn on a list with no lines must leave every row blank.
    hb_->Key(ui::Key::End).Key(ui::Key::PgDn);
    Play();
    ASSERT_NE(Front(), nullptr);
    // Without any line, the blank rows cannot take a last line's colour, so they show the cyan
    // palette's scroller text attribute.
    const int cyan = ui::PaletteAttr(ui::PaletteKind::Cyan, ui::Role::ScrollerText);
    for (int y = kTop; y <= kBottom; ++y) {
        EXPECT_EQ(Inside(y), std::string(78, ' ')) << "row " << y;
        EXPECT_EQ(RowAttr(y), cyan) << "row " << y;
    }
}

TEST_F(SpecialTest, EscTheCloseIconAndWindowCloseCloseIt) {
    struct Case {
        const char* what;
        std::function<void(ui::HeadlessBackend&)> close;
    } cases[] = {
        {"Esc", [](auto& hb) { hb.Key(ui::Key::Esc); }},
        {"close icon", [](auto& hb) { hb.Click(3, 1); }},
        {"Alt-F3", [](auto& hb) { hb.Key(ui::Key::F3, ui::kmAlt); }},
        {"Window/Close", [](auto& hb) { hb.Alt('w').Char('c'); }},
    };
    WriteLists({kColours});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeApp();
        int openBefore = -1;
        OpenList();
        // The count is read mid-script, while the window is still open.
        hb_->Then([&] { openBefore = app_->Context().Windows.Count(); });
        c.close(*hb_);
        Play();
        // Closed windows are released before the desktop and the count are checked.
        app_->ReleaseClosed();
        EXPECT_EQ(openBefore, 1);
        EXPECT_TRUE(SpecialWindows().empty());
        EXPECT_EQ(app_->Context().Windows.Count(), 0);
    }
}

TEST_F(SpecialTest, SpecialAndBoardListWindowsShareOneCascade) {
    WriteBoards({apptest::Board("Alpha Board", "011"), apptest::Board("Zulu Board", "011")});
    WriteLists({kColours, LongList()});
    hb_->Alt('l');  // 1 at (0, 0)
    OpenList(1);    // 2 at (1, 1)
    hb_->Alt('l');  // 3 at (2, 2)
    // Window 1 closes; the next window takes the count as its number and
    // stands where the third one does.
    hb_->Alt('1').Key(ui::Key::F3, ui::kmAlt);
    OpenList(0);
    Play();
    app_->ReleaseClosed();
    EXPECT_EQ(app_->Context().Windows.Count(), 3);
    const std::vector<TSpecialWindow*> specials = SpecialWindows();
    ASSERT_EQ(specials.size(), 2u);
    EXPECT_EQ(specials[0]->title, "Long");
    EXPECT_EQ(specials[0]->number, 2);
    EXPECT_EQ(specials[0]->Origin(), ui::Point(1, 1));
    EXPECT_EQ(specials[1]->title, "Colours");
    EXPECT_EQ(specials[1]->number, 3);
    EXPECT_EQ(specials[1]->Origin(), ui::Point(2, 2));
    EXPECT_EQ(specials[1], Front());
    // The lower-right corner stays; the interior shrinks with the cascade.
    EXPECT_EQ(specials[1]->Bounds().b, app_->GetDesktop()->Extent().b);
    // The window spans (2, 2) to (80, 23), so it is 78 by 21, and its interior without the frame
    // is 76 by 19.
    EXPECT_EQ(specials[1]->Scroller->Size(), ui::Point(76, 19));
    auto* board = dynamic_cast<TBbsListWindow*>(app_->GetDesktop()->WindowWithNumber(3));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->Origin(), ui::Point(2, 2));
}

TEST_F(SpecialTest, TheFullCascadeIsToldBeforeThePicker) {
    WriteLists({kColours});
    // No interior left at the next cascade position.
    for (int i = 0; i < 21; ++i) app_->Context().Windows.Open();
    browse::DialogParts box;
    hb_->Alt('p');
    Capture(box);
    hb_->Key(ui::Key::Enter);
    Play();
    // The 21 entries are closed again so the TearDown count check matches the desktop.
    for (int i = 0; i < 21; ++i) app_->Context().Windows.Close();
    EXPECT_EQ(box.title, "Error");
    ASSERT_EQ(box.texts.size(), 1u);
    EXPECT_EQ(box.texts[0].second, kNoRoomError);
    EXPECT_TRUE(SpecialWindows().empty());
}

struct MissingCase {
    const char* what;
    std::function<void(const std::string& data)> files;
    bool pickerShown;
    std::string error;
};

TEST_F(SpecialTest, MissingAndEmptyFilesAreTold) {
    // Unlike WriteFile, this creates no folders and reports nothing.
    auto write = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    const auto [index, text] = specialtest::BuildFiles({kColours});
    const MissingCase cases[] = {
        {"no index", [&](const std::string& d) { write(d + "special.txt", text); }, false,
         "SPECIAL.INX not found"},
        // What is there but is no file cannot be opened; a FIFO holds
        // nothing up waiting for a writer.
        {"a folder in the index's place",
         [&](const std::string& d) {
             std::filesystem::create_directory(d + "special.inx");
             write(d + "special.txt", text);
         },
         false, "SPECIAL.INX could not be opened"},
        {"a FIFO in the index's place",
         [&](const std::string& d) {
             ::mkfifo((d + "special.inx").c_str(), 0644);
             write(d + "special.txt", text);
         },
         false, "SPECIAL.INX could not be opened"},
        {"a FIFO in the text file's place",
         [&](const std::string& d) {
             write(d + "special.inx", index);
             ::mkfifo((d + "special.txt").c_str(), 0644);
         },
         true, "SPECIAL.TXT could not be opened"},
        {"an empty index",
         [&](const std::string& d) {
             write(d + "special.inx", "");
             write(d + "special.txt", text);
         },
         false, "No files found"},
        {"an index of a partial record",
         [&](const std::string& d) {
             // InxRecord writes as far as byte 46, so 46 bytes hold no whole record and the index
             // lists no titles.
             write(d + "special.inx", index.substr(0, 46));
             write(d + "special.txt", text);
         },
         false, "No files found"},
        // The text file is looked for only once a list is chosen.
        {"no text file", [&](const std::string& d) { write(d + "special.inx", index); }, true,
         "SPECIAL.TXT not found"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases leave folders and FIFOs behind, so each one starts from an empty data directory.
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        c.files(data_);
        MakeApp();
        browse::DialogParts first, second;
        // The first Enter either opens the first title or dismisses an error box; the second
        // dismisses the error when the picker came first.
        hb_->Alt('p');
        Capture(first);
        hb_->Key(ui::Key::Enter);
        Capture(second);
        hb_->Key(ui::Key::Enter);
        Play();
        // With the picker shown, the error is the second box and the first one is the picker.
        const browse::DialogParts& box = c.pickerShown ? second : first;
        if (c.pickerShown) {
            EXPECT_EQ(first.title, "Choose Option");
        }
        EXPECT_EQ(box.title, "Error");
        ASSERT_EQ(box.texts.size(), 1u);
        EXPECT_EQ(box.texts[0].second, c.error);
        EXPECT_TRUE(SpecialWindows().empty());
    }
}

TEST_F(SpecialTest, FilesFromDosMediaAreFoundWhateverTheirCase) {
    // One name in capitals and the other in mixed case.
    WriteLists({kColours}, "SPECIAL.INX", "Special.Txt");
    OpenList();
    Play();
    ASSERT_NE(Front(), nullptr);
    EXPECT_EQ(Front()->Scroller->Lines().size(), 4u);
    EXPECT_EQ(Inside(kTop), Padded("  HEADING"));
}

TEST_F(SpecialTest, SearchesWithinAndMergesLeaveTheListAlone) {
    WriteLists({kColours});
    OpenList();
    Play();
    ASSERT_NE(Front(), nullptr);
    TBbsCollection result;
    auto board = std::make_unique<TBbsRecord>();
    board->NAME = "Merged Board";
    result.Insert(std::move(board));
    // False shows that the special window does not take these commands.
    EXPECT_FALSE(SendToFrontWindow(*app_, cmSearchSelected, cmSearchKeyword));
    EXPECT_FALSE(SendToFrontWindow(*app_, cmMergeSelected, 0, &result));
    EXPECT_EQ(result.Count(), 1u);  // still the sender's, untouched
    EXPECT_EQ(Front()->Scroller->Lines().size(), 4u);
}

// ---- the export ----

TEST_F(SpecialTest, ExportAsciiSelectedWritesTheLinesToTheNameGiven) {
    WriteLists({kColours, LongList()});
    browse::DialogParts dialog;
    std::string input;
    OpenList();
    ExportSelected('a');
    Capture(dialog);
    hb_->Then([&] { input = hb_->Text(ui::Rect(24, 6, 39, 7)); });
    hb_->Key(ui::Key::Enter);
    Play();
    EXPECT_EQ(dialog.title, "Export Special");
    EXPECT_EQ(dialog.bounds, ui::Rect(19, 2, 45, 11));
    ASSERT_EQ(dialog.buttons.size(), 2u);
    EXPECT_EQ(dialog.buttons[0].bounds, ui::Rect(2, 5, 12, 7));
    EXPECT_TRUE(dialog.buttons[0].isDefault);
    EXPECT_EQ(dialog.buttons[1].bounds, ui::Rect(14, 5, 24, 7));
    EXPECT_EQ(dialog.buttons[1].command, ui::cmCancel);
    EXPECT_EQ(input.substr(1, 8), "spec.txt");
    // The attributes are dropped, each line ends in CR LF, and the file lands in work_, the
    // working directory the fixture sets.
    EXPECT_EQ(ReadFile(work_ + "spec.txt"),
              "  HEADING\r\nwhite on red\r\nblinking light red\r\nlast line\r\n");
    EXPECT_FALSE(std::filesystem::exists(data_ + "spec.txt"));  // the current directory

    // The second list to the same name replaces the first; success says nothing.
    MakeApp();
    browse::DialogParts after;
    OpenList(1);
    ExportSelected('a');
    hb_->Key(ui::Key::Enter);
    // Captured after the export's Enter; an empty title means no modal box was up.
    Capture(after);
    Play();
    std::string want;
    for (int i = 0; i < 30; ++i)
        want += "line " + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    EXPECT_EQ(ReadFile(work_ + "spec.txt"), want);
    EXPECT_EQ(after.title, "");  // no box after the export
}

TEST_F(SpecialTest, ANameTypedOrCancelled) {
    WriteLists({kColours});
    OpenList();
    ExportSelected('a');
    hb_->Type("other.txt").Key(ui::Key::Enter);  // typing replaces the selected default
    ExportSelected('a');
    hb_->Type("cancelled.txt").Key(ui::Key::Esc);
    ExportSelected('a');
    // Two Tabs move from the input line past the default button to Cancel.
    hb_->Type("cancelled.txt").Key(ui::Key::Tab).Key(ui::Key::Tab).Key(ui::Key::Enter);
    ExportSelected('a');
    // Seventy characters are typed; only 64 reach the name.
    hb_->Type(std::string(70, 'n')).Key(ui::Key::Enter);  // the line holds 64
    Play();
    EXPECT_EQ(ReadFile(work_ + "other.txt").substr(0, 11), "  HEADING\r\n");
    EXPECT_FALSE(std::filesystem::exists(work_ + "cancelled.txt"));
    EXPECT_FALSE(std::filesystem::exists(work_ + "spec.txt"));
    EXPECT_TRUE(std::filesystem::exists(work_ + std::string(64, 'n')));
}

TEST_F(SpecialTest, AFailedExportIsReported) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string typed;  // empty: the default name
        std::string error;
    } cases[] = {
        {"a full disk", [&] { std::filesystem::create_symlink("/dev/full", work_ + "spec.txt"); },
         "", "spec.txt could not be created"},
        {"a folder at the name", [&] { std::filesystem::create_directory(work_ + "spec.txt"); }, "",
         "spec.txt could not be created"},
        {"a missing folder", [] {}, "nowhere/x.txt", "nowhere/x.txt could not be created"},
        {"an empty name", [] {}, "\b", "No file name was given"},
        {"blanks only", [] {}, "   ", "No file name was given"},
    };
    WriteLists({kColours});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(work_ + "spec.txt");
        c.prepare();
        MakeApp();
        browse::DialogParts box;
        OpenList();
        ExportSelected('a');
        if (c.typed == "\b")
            hb_->Key(ui::Key::Backspace);  // the default is selected: it goes whole
        else if (!c.typed.empty())
            hb_->Type(c.typed);
        // Enter accepts the name, the error box is captured, and the next Enter dismisses it.
        hb_->Key(ui::Key::Enter);
        Capture(box);
        hb_->Key(ui::Key::Enter);
        Play();
        EXPECT_EQ(box.title, "Error");
        ASSERT_EQ(box.texts.size(), 1u);
        EXPECT_EQ(box.texts[0].second, c.error);
    }
}

TEST_F(SpecialTest, TheOtherFormatsHaveNothingToExport) {
    WriteBoards({apptest::Board("Alpha Board", "011", "Al", "5:7101/1")});
    WriteLists({kColours});
    // Every format but 'a' is tried; each must report that there is nothing to export.
    for (char letter : {'n', 'c', 'b', 'o'}) {
        SCOPED_TRACE(letter);
        MakeApp();
        browse::DialogParts box;
        OpenList();
        ExportSelected(letter);
        Capture(box);
        hb_->Key(ui::Key::Enter);
        Play();
        EXPECT_EQ(box.title, "Error");
        ASSERT_EQ(box.texts.size(), 1u);
        EXPECT_EQ(box.texts[0].second, "Nothing to Export !");
    }
    // No board export ran, and the list's window is still there.
    EXPECT_TRUE(std::filesystem::is_empty(work_));
    EXPECT_NE(Front(), nullptr);
}

TEST(SpecialExportPath, TheTypedNameInTheLocalesEncoding) {
    EXPECT_EQ(SpecialExportPath("spec.txt"), "spec.txt");
    const std::string typed =
        "sp\x82"
        "c.txt";  // é in code page 437
    // The current LC_CTYPE is saved so the other tests get it back.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    // Under a UTF-8 locale the typed byte turns into its two-byte UTF-8 form.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_EQ(SpecialExportPath(typed),
              "sp\xC3\xA9"
              "c.txt");
    // Plain ASCII cannot spell it: the UTF-8 form stays.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    // The C locale gives the same UTF-8 bytes as the UTF-8 locale.
    EXPECT_EQ(SpecialExportPath(typed),
              "sp\xC3\xA9"
              "c.txt");
    std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
