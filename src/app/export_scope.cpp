/*
 * Asks whether an export covers the whole board table or only the front window's list, and runs
 * the whole-table export itself. ExportScopeRule hands AskExportScope to ChooseScope. On All it
 * loads every row and goes through RunExport, then ReportExport. On Selected it sends
 * cmExportSelected with the format to the front window, whose own handler exports its list.
 * RunExport ties the export's progress callback to a TProgress box. ReportExport turns the outcome
 * into a message box, or ends the run when a file of the issue could not be read.
 */
#include "app/export_scope.h"

#include <memory>

#include "app/board_lists.h"
#include "app/scope_rule.h"
#include "export/export.h"
#include "model/commands.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "widgets/message_box.h"

TScopeDialog::TScopeDialog() : ui::Dialog(ui::Rect(10, 8, 52, 15), "Verify") {
    Insert(std::make_unique<ui::StaticText>(ui::Rect(2, 2, 40, 3),
                                            "Perform operation on All or Selected ?"));
    Insert(std::make_unique<ui::Button>(ui::Rect(24, 4, 35, 6), "~A~ll", cmScopeAll));
    // Inserted last, so it holds the focus; it stands left of "All".
    Insert(std::make_unique<ui::Button>(ui::Rect(4, 4, 16, 6), "~S~elected", cmScopeSelected,
                                        ui::bfDefault));
}

void TScopeDialog::HandleEvent(ui::Event& event) {
    // The base dialog handles the event first. A button's command that comes through it ends the
    // modal run, with that command as ExecView's result, so AskScope returns cmScopeAll or
    // cmScopeSelected. Any other ending, such as Esc, comes back as the base dialog's own command.
    ui::Dialog::HandleEvent(event);
    if (event.what == ui::evCommand &&
        (event.command == cmScopeAll || event.command == cmScopeSelected)) {
        EndModal(event.command);
        ClearEvent(event);
    }
}

uint16_t AskScope(ui::Application& host) {
    TScopeDialog box;
    return host.ExecView(box);
}

std::optional<TExportOutcome> RunExport(const TAppContext& context, TExportFormat format,
                                        TBoardView boards, const TProgressTiming& timing) {
    // The box counts up to the number of boards handed in, and is closed when RunExport returns.
    TProgress progress(context.Host, "Export", boards.size(), "Stop the export?", timing);
    TExportOptions options;
    // ExportList calls this with the count of boards done so far. It returns false once Esc has
    // asked to stop, and that is how the export learns it should stop. The callback holds progress
    // by reference, so it is good only during this call.
    options.Progress = [&progress](std::size_t done) {
        progress.Update(done);
        return !progress.StopRequested();
    };
    options.Module = context.ModuleExport;
    return ExportList(format, boards, context.Issue, options);
}

void ReportExport(ui::Application& host, const TExportOutcome& outcome, bool partial) {
    // A read failure comes before every End value: the run ends and no box is shown.
    if (outcome.ReadFailure) return EndRunWith(host, outcome.ReadFailure);
    switch (outcome.End) {
        case TExportEnd::Nothing:
            return ShowMessageBox(host, "There are no boards to export");
        case TExportEnd::Failed:
            return ShowErrorBox(host, OutcomeText(outcome));
        case TExportEnd::Written:
        case TExportEnd::Changed:
            // For a table that was cut short, the usual success text gives way to the file name
            // and kPartialExportTail. ExportAll has already shown the damaged-table box before
            // this.
            if (partial) return ShowMessageBox(host, PartialExportText(outcome.FileName));
            break;
        case TExportEnd::Stopped:
        case TExportEnd::Untouched:
            break;
    }
    ShowMessageBox(host, OutcomeText(outcome));
}

std::string PartialExportText(std::string_view fileName) {
    return std::string(fileName) + kPartialExportTail;
}

void ExportAll(const TAppContext& context, TExportFormat format) {
    TLoadReport report;
    // Returns none on failure. report.Failure then tells a failure of the system, which ends the
    // run, from a plain failure to open, which gets an error box.
    std::optional<TTableRows> boards = LoadAllBoards(context.Issue, &report);
    if (!boards) {
        if (report.Failure) return EndRunWith(context.Host, report.Failure);
        ShowErrorBox(context.Host, kBbsOpenError);
        return;
    }
    // Said before the export, so that the outcome can refer to it.
    if (report.CutShort) ShowErrorBox(context.Host, DamagedTableText(report.BoardsRead));
    // When RunExport gives no outcome, nothing is reported.
    if (const std::optional<TExportOutcome> outcome = RunExport(context, format, *boards))
        ReportExport(context.Host, *outcome, report.CutShort);
}

TScopeChoice AskExportScope(ui::Application& host) {
    // Any command other than the two buttons', a cancel included, counts as Cancelled.
    switch (AskScope(host)) {
        case cmScopeAll:
            return TScopeChoice::All;
        case cmScopeSelected:
            return TScopeChoice::Selected;
        default:
            return TScopeChoice::Cancelled;
    }
}

void ExportScopeRule(TAppContext& context, TExportFormat format) {
    // ChooseScope is handed AskExportScope as the way to put the question. Anything other than All
    // or Selected does nothing.
    switch (ChooseScope(context, AskExportScope)) {
        case TScopeChoice::All:
            return ExportAll(context, format);
        case TScopeChoice::Selected:
            // The front window exports its own list; one that does not
            // export leaves it.
            SendToFrontWindow(context.Host, cmExportSelected, static_cast<intptr_t>(format));
            return;
        default:
            return;
    }
}
