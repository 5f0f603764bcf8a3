/*
 * Exports boards through a module the user picks from the issue's module folders.
 * ExportThroughModule runs the steps in order: it lists the modules, has the user pick one with
 * ChooseModule and loads it. It then seeds the dialling info from the module, lets the user edit
 * it in DiallingInfoDialog, and checks the output path. Last, it runs the module under a progress
 * box. Backing out at any step, or an error already shown in a box, gives nullopt. Otherwise
 * ModuleExportOutcome turns the run's result into the outcome the caller reports.
 */
#include "app/module_export.h"

#include <algorithm>
#include <memory>

#include "base/fixed_width.h"
#include "export/export.h"
#include "export/module/host_path.h"
#include "export/module/guarded_run.h"
#include "export/module/module_process.h"
#include "model/commands.h"
#include "model/dialling.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/window.h"
#include "widgets/message_box.h"
#include "widgets/picker.h"
#include "widgets/progress.h"

namespace {

// Shows each module's Description as a row, in vector order. It keeps only a reference, so the
// vector must outlive the list box.
class TModuleListBox : public TPickListBox {
  public:
    TModuleListBox(const ui::Rect& bounds, const std::vector<TModuleItem>& modules)
        : TPickListBox(bounds), modules_(modules) {}
    std::string GetText(int item, int) const override { return modules_[item].Description; }

  private:
    const std::vector<TModuleItem>& modules_;
};

}  // namespace

std::optional<std::string> ChooseModule(ui::Application& host,
                                        const std::vector<TModuleItem>& modules) {
    const TPickerLayout layout{"Choose Option", ui::Rect(5, 5, 41, 15), ui::Rect(23, 2, 33, 4),
                               ui::Rect(23, 5, 33, 7)};
    // RunPicker gives the chosen row, or a negative number when the user cancels. Because rows
    // follow the vector's order, the row indexes modules directly, and the file name is returned
    // rather than the description.
    const int chosen =
        RunPicker(host, layout, std::make_unique<TModuleListBox>(ui::Rect(2, 2, 20, 8), modules),
                  static_cast<int>(modules.size()));
    if (chosen < 0) return std::nullopt;
    return modules[static_cast<size_t>(chosen)].FileName;
}

// Edits info in place. The controls' values are copied back after ExecView whatever the user
// pressed, so only the returned flag tells OK from Cancel.
bool DiallingInfoDialog(ui::Application& host, TDiallingInfoRec& info) {
    using ui::Rect;
    ui::Dialog d(Rect(5, 2, 47, 22), "Dialling Info");
    // The speeds right-aligned, as the buttons show them.
    std::vector<std::string> speeds;
    for (std::string_view rate : kBaudRates) speeds.push_back(FixWidth(rate, 6, TAlign::Right));
    auto* baud =
        d.Insert(std::make_unique<ui::RadioButtons>(Rect(5, 6, 17, 15), std::move(speeds)));
    d.Insert(std::make_unique<ui::Label>(Rect(2, 5, 12, 6), "Baud Rate", baud));
    auto* protocol = d.Insert(std::make_unique<ui::RadioButtons>(
        Rect(21, 6, 33, 9), std::vector<std::string>{"~X~modem", "~Y~modem", "~Z~modem"}));
    d.Insert(std::make_unique<ui::Label>(Rect(18, 5, 36, 6), "Default Protocol", protocol));
    auto* path = d.Insert(std::make_unique<ui::InputLine>(Rect(5, 17, 35, 18), 64));
    d.Insert(std::make_unique<ui::Label>(Rect(2, 16, 20, 17), "Output Path", path));
    d.Insert(std::make_unique<ui::Button>(Rect(23, 11, 33, 13), "~O~k", ui::cmOK, ui::bfDefault));
    d.Insert(std::make_unique<ui::Button>(Rect(23, 14, 33, 16), "~C~ancel", ui::cmCancel));
    auto* code = d.Insert(
        std::make_unique<ui::InputLine>(Rect(5, 3, 13, 4), static_cast<int>(kDialCodeWidth)));
    d.Insert(std::make_unique<ui::Label>(Rect(2, 2, 20, 3), "Dialling Code", code));

    baud->SetValue(info.BaudIndex);
    protocol->SetValue(info.Protocol);
    path->SetText(info.OutputPath);
    code->SetText(info.DiallingCode);
    const uint16_t result = host.ExecView(d);
    info.BaudIndex = static_cast<int16_t>(baud->Value());
    info.Protocol = static_cast<int16_t>(protocol->Value());
    info.OutputPath = path->Text();
    info.DiallingCode = code->Text();
    return result == ui::cmOK;
}

std::optional<TExportOutcome> ExportThroughModule(ui::Application& host, TBoardView boards,
                                                  const TIssue& issue) {
    const std::vector<TModuleItem> modules = ListModules(issue.ModuleDirs());
    // An empty module list, or backing out of the picker, the module load or the dialog, ends with
    // nullopt and nothing reported here.
    if (modules.empty()) return std::nullopt;
    const std::optional<std::string> fileName = ChooseModule(host, modules);
    if (!fileName) return std::nullopt;
    // File names in the list are unique: a later folder's module of the same
    // name was left out.
    const auto chosen = std::find_if(modules.begin(), modules.end(),
                                     [&](const TModuleItem& m) { return m.FileName == *fileName; });
    std::optional<TModuleImage> module = LoadModule(chosen->Dir, chosen->FileName);
    if (!module) return std::nullopt;

    TDiallingInfoRec info = DefaultDiallingInfo(*module);
    if (!DiallingInfoDialog(host, info)) return std::nullopt;

    // What the header can hold is what the module gets and what is reported;
    // the typed name is converted for the file system once, and those bytes
    // are both checked and written.
    const std::string path(UsablePath(info.OutputPath));
    // UsablePath may leave nothing of the typed text. An empty result is refused before any
    // progress box opens or the module runs.
    if (path.empty()) {
        ShowErrorBox(host, kEmptyPathError);
        return std::nullopt;
    }

    // Progress is counted in boards. The callback updates the box and answers whether to go on: it
    // answers false once the user has asked to stop.
    TProgress progress(host, "Export", boards.size(), "Stop the export?");
    const TModuleExportOutcome outcome = RunGuardedModule(
        *module, chosen->Dir + chosen->FileName, boards, info, HostPathFromCp437(path),
        issue, [&progress](std::size_t done) {
            progress.Update(done);
            return !progress.StopRequested();
        });
    // Only these two ends are told in a box here, with nullopt returned. Every other refusal
    // reaches ModuleExportOutcome and ends as Failed.
    if (outcome.Refusal == TOutputRefusal::IssueFile) {
        ShowErrorBox(host, kIssueFileError);
        return std::nullopt;
    }
    if (outcome.Run.Stop == TModuleStop::NoRoom) {
        ShowErrorBox(host, kNoRoomForModuleError);
        return std::nullopt;
    }
    // The file name reported is the path the run actually wrote to, taken from the run's result.
    return ModuleExportOutcome(outcome, outcome.Run.OutputPath);
}

// Copies the error, refusal and incompleteness flags, then picks one end. A cancel wins over any
// failure, and a failure (a failed run, any refusal, or an output that is not a plain file) wins
// over the output's state.
TExportOutcome ModuleExportOutcome(const TModuleExportOutcome& outcome, std::string fileName) {
    TExportOutcome told;
    told.FileName = std::move(fileName);
    told.Error = outcome.Error;
    told.Refusal = outcome.Refusal;
    told.Incomplete = outcome.Incomplete;
    if (outcome.Run.Stop == TModuleStop::Cancelled) {
        told.End = TExportEnd::Stopped;
    } else if (outcome.Run.Failed || outcome.Refusal != TOutputRefusal::None ||
               outcome.NotAPlainFile) {
        // A child that died or ran out of a limit failed like a module that
        // answered 1, and the user hears which.
        told.End = TExportEnd::Failed;
        told.Reason = ModuleFailureText(outcome);
    } else {
        // The run's effect on the output file maps one to one: Created to Written, Changed to
        // Changed, Untouched to Untouched.
        switch (outcome.Output) {
            case TModuleOutput::Created:
                told.End = TExportEnd::Written;
                break;
            case TModuleOutput::Changed:
                told.End = TExportEnd::Changed;
                break;
            case TModuleOutput::Untouched:
                told.End = TExportEnd::Untouched;
                break;
        }
    }
    return told;
}
