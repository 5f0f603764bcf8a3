/*
 * Builds the screen application around one issue. The constructor sets up the status line, the
 * menu bar and a progress maker for the issue's stores. The destructor removes the cascade windows
 * and clears that maker. Every event reaching HandleEvent goes to Dispatch, with running out of
 * memory caught there. Dispatch sends an export command to the export rule, a search command to
 * the search rule and any other listed command to its action in kCommandActions, then lets the
 * base application see the event. RunProgram either shows the file error given at construction or
 * shows the welcome box and enters the event loop.
 */
#include "app/bbs_app.h"

#include <cassert>
#include <new>

#include "app/area_chooser.h"
#include "app/changes_window.h"
#include "app/export_scope.h"
#include "app/keys_help.h"
#include "app/list_window.h"
#include "app/menu_commands.h"
#include "app/module_export.h"
#include "app/search_scope.h"
#include "app/special/special_window_ui.h"
#include "app/startup.h"
#include "app/welcome.h"
#include "export/export.h"
#include "model/commands.h"
#include "search/search_engine.h"
#include "ui/menu.h"
#include "widgets/help_contexts.h"
#include "widgets/message_box.h"

namespace {

// The letter's code goes into the event as given, with Alt as its only modifier; AltKey('x') is
// the Alt-X of the menus and status line.
ui::KeyEvent AltKey(char letter) {
    return {ui::Key::Char, static_cast<uint8_t>(letter), ui::kmAlt};
}
// A key with no character, with optional modifiers: FKey(ui::Key::F6, ui::kmShift) is Shift-F6.
ui::KeyEvent FKey(ui::Key key, uint8_t mods = 0) {
    return {key, 0, mods};
}

// The commands of the application's own menu items and keys.
struct TCommandAction {
    // Compared with event.command in Dispatch.
    uint16_t command;
    void (*run)(TAppContext& context);
    // Left for the desktop, which ignores it, rather than cleared.
    bool passOn = false;
};

// Dispatch searches this in order and runs only the first entry whose command matches. Special and
// Welcome leave the event set after running.
const TCommandAction kCommandActions[] = {
    {cmAreas, [](TAppContext& c) { ChooseArea(c); }},
    {cmAlpha, [](TAppContext& c) { OpenAlphaWindow(c); }},
    {cmSpecial, [](TAppContext& c) { ShowSpecialLists(c.Host, c.Windows, c.Issue); }, true},
    {cmKeysHelp, [](TAppContext& c) { ShowKeysHelp(c.Host); }},
    {cmChangesSince, [](TAppContext& c) { RunChangesSince(c); }},
    {cmWelcome,
     [](TAppContext& c) {
         // WelcomeFault may be null, so it is checked; when set it runs before the box is shown.
         if (c.WelcomeFault != nullptr) c.WelcomeFault();
         ShowWelcome(c);
     },
     true},
};

}  // namespace

TBbsApp::TBbsApp(std::unique_ptr<ui::Backend> backend, TIssue issue, TFileError fileError)
    : ui::Application(std::move(backend)),
      FileError(fileError),
      context_(*this, std::move(issue), [this](TBoardView boards, const TIssue& issue) {
          return ExportThroughModule(*this, boards, issue);
      }) {
    InitStatusLine();
    InitMenuBar();
    // The maker's lambda captures this, so the destructor sets it back to null before the
    // application goes.
    context_.Issue.Stores().SetProgressMaker([this] { return DefaultLoadProgress(*this); });
}

TBbsApp::~TBbsApp() {
    // The windows give their numbers back to the context, which goes before
    // the desktop does.
    if (ui::Desktop* desktop = GetDesktop()) {
        // Counts down from the last index, so removing a window never shifts the indexes still to
        // visit. Only TCascadeWindow views are removed.
        for (std::size_t i = desktop->Count(); i-- > 0;)
            if (dynamic_cast<TCascadeWindow*>(desktop->At(i)) != nullptr)
                desktop->Remove(desktop->At(i));
    }
    // Each window removed has given its number back, so none should still be counted.
    assert(context_.Windows.Count() == 0);
    context_.Issue.Stores().SetProgressMaker(nullptr);
}

void TBbsApp::InitMenuBar() {
    using ui::MenuItem;
    // The Export and Search items carry no keys; Dispatch turns their commands into a format or a
    // search kind.
    std::vector<MenuItem> menus = {
        MenuItem::Submenu("~F~ile", {MenuItem::Item("~A~reas", cmAreas, AltKey('a'), "Alt-A"),
                                     MenuItem::Item("A~l~pha", cmAlpha, AltKey('l'), "Alt-L"),
                                     MenuItem::Item("S~p~ecial", cmSpecial, AltKey('p'), "Alt-P"),
                                     MenuItem::Item("C~h~anges since...", cmChangesSince,
                                                    AltKey('h'), "Alt-H"),
                                     MenuItem::Separator(),
                                     MenuItem::Item("Wel~c~ome", cmWelcome, AltKey('c'), "Alt-C"),
                                     MenuItem::Item("E~x~it", ui::cmQuit, AltKey('x'), "Alt-X")}),
        MenuItem::Submenu("~E~xport", {MenuItem::Item("~A~scii", cmExportAscii),
                                       MenuItem::Item("A~n~si", cmExportAnsi),
                                       MenuItem::Item("~C~SV Format", cmExportCsv),
                                       MenuItem::Item("~B~luewave", cmExportBluewave),
                                       MenuItem::Item("~O~ther", cmExportOther)}),
        MenuItem::Submenu(
            "~S~earch",
            {MenuItem::Item("~K~eyword", cmSearchKeyword),
             MenuItem::Item("~S~oftware", cmSearchSoftware),
             MenuItem::Item("~M~odem", cmSearchModem), MenuItem::Item("~N~etwork", cmSearchNetwork),
             MenuItem::Item("M~a~il", cmSearchMail), MenuItem::Item("~F~eature", cmSearchFeature)}),
        MenuItem::Submenu(
            "~W~indow",
            {MenuItem::Item("~N~ext", ui::cmNext, FKey(ui::Key::F6), "F6"),
             MenuItem::Item("~P~revious", ui::cmPrev, FKey(ui::Key::F6, ui::kmShift), "Shift-F6"),
             MenuItem::Item("~S~ize/Move", ui::cmResize, FKey(ui::Key::F5, ui::kmCtrl), "Ctrl-F5"),
             MenuItem::Item("~C~lose", ui::cmClose, FKey(ui::Key::F3, ui::kmAlt), "Alt-F3"),
             // Goes on to the front window; a board list answers it.
             MenuItem::Separator(),
             MenuItem::Item("S~o~rt by...", cmSortBy, FKey(ui::Key::F4), "F4")}),
    };
    SetMenuBar(std::make_unique<ui::MenuBar>(MenuBarBounds(), std::move(menus)));
}

void TBbsApp::InitStatusLine() {
    const ui::StatusItem exit{"~Alt-X~ Exit", AltKey('x'), ui::cmQuit};
    const ui::StatusItem areas{"~Alt-A~ Areas", AltKey('a'), cmAreas};
    const ui::StatusItem alpha{"~Alt-L~ Alpha", AltKey('l'), cmAlpha};
    const ui::StatusItem special{"~Alt-P~ Special", AltKey('p'), cmSpecial};
    // Enter and Space are the list view's own keys: these two act on a click only.
    const ui::StatusItem info{"~Enter~ Info", {}, cmInfo};
    const ui::StatusItem blurb{"~Space~ Blurb", {}, cmBlurb};
    // Last: a line too narrow for it leaves it out, and F1 still works.
    const ui::StatusItem help{"~F1~ Help", FKey(ui::Key::F1), cmKeysHelp};
    // Each definition covers the help contexts from its first value to its second. The board list
    // context adds Info and Blurb. A dialog shows a single hint with no key and command 0.
    std::vector<ui::StatusDef> defs = {
        {ui::hcNoContext, ui::hcNoContext, {exit, areas, alpha, special, help}},
        {hcBbsList, hcBbsList, {exit, info, blurb, areas, alpha, special, help}},
        {hcDialog, hcDialog, {{"<ESC> to exit, or select button...", {}, 0}}},
    };
    SetStatusLine(std::make_unique<ui::StatusLine>(StatusLineBounds(), std::move(defs)));
}

void TBbsApp::RunProgram() {
    // With a file error the program shows its text and returns without entering the event loop.
    if (FileError != TFileError::None) {
        ShowErrorBox(*this, FileErrorText(FileError));
        return;
    }
    ShowWelcome(context_);
    Run();
}

void TBbsApp::HandleEvent(ui::Event& event) {
    // A load or an export that runs out of memory gives back what it built as
    // the stack unwinds; the open windows stay as they were.
    try {
        Dispatch(event);
    } catch (const std::bad_alloc&) {
        // Marked as handled, so nothing acts on the event whose command failed.
        ClearEvent(event);
        ShowErrorBox(*this, kNoMemoryError);
    }
}

void TBbsApp::Dispatch(ui::Event& event) {
    // Only a command event can name an export format. A command that is not one falls to the
    // search test, then to the action table.
    const std::optional<TExportFormat> format =
        event.what == ui::evCommand ? ExportFormatOf(event.command) : std::nullopt;
    if (format) {
        ExportScopeRule(context_, *format);
        ClearEvent(event);
    } else if (const std::optional<TSearchKind> kind =
                   event.what == ui::evCommand ? SearchKindOf(event.command) : std::nullopt) {
        SearchScopeRule(context_, *kind);
        ClearEvent(event);
    } else if (event.what == ui::evCommand) {
        for (const TCommandAction& action : kCommandActions) {
            if (action.command != event.command) continue;
            action.run(context_);
            // passOn keeps the event set for the base handler below.
            if (!action.passOn) ClearEvent(event);
            break;
        }
    }
    // Reached for every event, handled or not; one cleared above arrives cleared.
    ui::Application::HandleEvent(event);
}
