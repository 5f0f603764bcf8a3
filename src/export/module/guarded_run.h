// A module export through the guarded writer.
#pragma once

#include <cstdint>
#include <string>

#include "export/module/module_process.h"
#include "export/module/run_module.h"
#include "model/board_view.h"
#include "model/issue.h"
#include "output/output_file.h"

// What a run that succeeded did to its output.
enum class TModuleOutput : uint8_t {
    Untouched,  // the module wrote nothing: what was at the name stays
    Created,    // it created the file (over the earlier one, if any)
    Changed,    // it opened the earlier file and wrote into it
};

struct TModuleExportOutcome {
    TModuleRunResult Run;
    // Why no run was made: the target reaches a file of the issue, an
    // installed module or the module itself, or cannot be written.
    TOutputRefusal Refusal = TOutputRefusal::None;
    // The target is a device (/dev/null, say): a module writes plain files
    // only, so none was run.
    bool NotAPlainFile = false;
    // The system's error number behind a refusal or a failed rename.
    int Error = 0;
    // A failed run had to write the target in place, and the earlier file
    // there has been changed.
    bool Incomplete = false;
    TModuleOutput Output = TModuleOutput::Untouched;
};

// Runs the module in its child process with its output going to a temporary
// file beside target (host bytes, as typed on the command line or converted
// once from the screen's code page 437), which takes target's name only when
// the run succeeded and the module created or wrote its output; a failed,
// stopped or refused run, or one that wrote nothing, leaves what was there.
// The temporary file starts as a copy of the earlier file (where it can be
// read), which the module may open as under DOS. Where no temporary file can be made, the earlier
// file is written in place, and changes only when the module writes it.
// modulePath is the module's own file, which its output may not replace.
TModuleExportOutcome RunGuardedModule(TModuleImage& module, const std::string& modulePath,
                                      TBoardView boards, TDiallingInfoRec info,
                                      const std::string& target, const TIssue& issue,
                                      const TModuleWatch& watch,
                                      const TModuleProcessLimits& limits = {});

// What stopped a failed run, as the user is told before the file's name
// ("Module out of time"): one short text per limit and per way the
// module or the emulator can fail. Empty when the module itself answered
// failure, and for a run the user stopped.
std::string ModuleFailureText(const TModuleExportOutcome& outcome);
