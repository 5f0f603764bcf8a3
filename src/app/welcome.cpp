/*
 * Builds and runs the modal "Welcome!" dialog, whose month line comes from the issue's
 * control.dbf. TWelcomeBox closes itself on the keys PassedOnByTheBox picks and re-posts them to
 * the application.
 */
#include "app/welcome.h"

#include <memory>
#include <optional>

#include "app/app_context.h"
#include "app/version.h"
#include "model/bbs_record.h"
#include "model/code_tables.h"
#include "model/commands.h"
#include "model/issue_date.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "widgets/message_box.h"

namespace {

// The keys the box names (Alt-A, Alt-L, F10, Alt-X) and Ctrl-C, which quits
// wherever no dialog asks otherwise: each closes the box and is then handled
// as on the desktop, so it does what it does there.
bool PassedOnByTheBox(const ui::Event& e) {
    if (e.what != ui::evKeyDown) return false;
    for (const ui::KeyEvent& k :
         {ui::AltChar('a'), ui::AltChar('l'), ui::AltChar('x'), ui::KeyCode(ui::Key::F10)})
        if (ui::SameKey(k, e.key)) return true;
    // Ctrl-C is compared exactly as the 'c' character with the Ctrl modifier.
    return e.key == ui::KeyEvent{ui::Key::Char, 'c', ui::kmCtrl};
}

class TWelcomeBox : public ui::Dialog {
  public:
    explicit TWelcomeBox(ui::Application& app)
        : ui::Dialog(ui::Rect(20, 1, 60, 22), "Welcome!"), app_(app) {}

    void HandleEvent(ui::Event& event) override {
        // Only while modal: the event is queued to the application first, then cleared so the
        // dialog does nothing further with it, and the modal loop ends.
        if (PassedOnByTheBox(event) && GetState(ui::sfModal)) {
            app_.PutEvent(event);
            ClearEvent(event);
            EndModal(ui::cmCancel);
            return;
        }
        ui::Dialog::HandleEvent(event);
    }

  private:
    ui::Application& app_;
};

}  // namespace

std::string WelcomeMonthLine(const TIssue& issue, TOsFailure* failure) {
    const std::optional<TIssueDate> date = ReadIssueDate(issue, failure);
    if (!date) return "Date not known";
    std::string_view name = MonthName(date->Month);
    // A month outside the known names shows "Unknown", still padded to 9 columns.
    return FixWidth(name.empty() ? "Unknown" : name, 9) + " " + date->Year;
}

void ShowWelcome(TAppContext& context) {
    TOsFailure failure;
    const std::string monthLine = WelcomeMonthLine(context.Issue, &failure);
    // A system failure on control.dbf ends the run before any box is built.
    if (failure) return EndRunWith(context.Host, failure);
    const std::string rule(27, '\xC4');

    struct Line {
        ui::Rect bounds;
        std::string text;
    };
    const Line lines[] = {
        {{5, 2, 38, 3}, "Tarvel's Verified List of"},
        {{6, 3, 37, 4}, rule},
        {{12, 4, 28, 5}, "\xD6\xC4\xB7  \xD6\xC4\xB7  \xD6\xC4\xC4\xBF"},
        {{12, 5, 28, 6}, "\xC7\xC4\xD0\xB7 \xC7\xC4\xD0\xB7 \xD3\xC4\xC4\xB7's"},
        {{12, 6, 28, 7}, "\xD3\xC4\xC4\xBD \xD3\xC4\xC4\xBD \xC0\xC4\xC4\xBD"},
        {{12, 7, 28, 8}, monthLine},
        {{6, 8, 37, 9}, rule},
        {{6, 9, 38, 10}, "A browser for the board list"},
        {{8, 11, 38, 12}, "Alt-A areas, Alt-L all boards"},
        {{5, 12, 38, 13}, "Enter: board info, Space: blurb"},
        {{5, 13, 38, 14}, "F10 opens the menu, Alt-X quits"},
        {{12, 15, 38, 16}, "Free software, MIT licence"},
        {{14, 16, 38, 17}, "Version " + ShortVersion(ProgramVersion())},
    };
    TWelcomeBox box(context.Host);
    for (const Line& line : lines)
        box.Insert(std::make_unique<ui::StaticText>(line.bounds, line.text));
    box.Insert(
        std::make_unique<ui::Button>(ui::Rect(17, 18, 23, 20), "~O~k", ui::cmOK, ui::bfDefault));
    // Runs the box modally; it lives on the stack, so it exists only for this call.
    context.Host.ExecView(box);
}
