// Export/Other: the user picks an export module and fills in the dialling
// information; the module writes the dialling directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/export.h"
#include "export/module/guarded_run.h"
#include "export/module/module_file.h"
#include "export/module/run_module.h"
#include "model/bbs_record.h"
#include "output/output_file.h"

namespace ui {
class Application;
}

// The "Choose Option" picker over the modules; the chosen file name, or
// nothing when the user cancelled.
std::optional<std::string> ChooseModule(ui::Application& host,
                                        const std::vector<TModuleItem>& modules);

// The "Dialling Info" dialog on the record; true when it closed with OK.
// Whatever closed it, the record holds what the dialog showed last.
bool DiallingInfoDialog(ui::Application& host, TDiallingInfoRec& info);

// What the "Error" box says when the run cannot go ahead.
inline constexpr const char* kEmptyPathError = "The output path is empty";
inline constexpr const char* kNoRoomForModuleError = "Not enough memory to run the module";

// What the screen and the command line tell of a module's run, by the name
// given (the output path as stored, or as typed on the command line): one
// wording for both. A run the emulator found no room for is not one.
TExportOutcome ModuleExportOutcome(const TModuleExportOutcome& outcome, std::string fileName);

// The whole path of the module format, as the export driver calls it. The module
// runs in a child process behind a progress box; Esc asks whether to stop.
// Nothing when the user cancelled, or the run could not start and the
// "Error" box has said why.
std::optional<TExportOutcome> ExportThroughModule(ui::Application& host, TBoardView boards,
                                                  const TIssue& issue);
