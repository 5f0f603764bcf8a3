// A module export through the guarded writer.
#pragma once

#include <string>

#include "export/module/module_process.h"
#include "export/module/run_module.h"
#include "model/board_view.h"
#include "model/issue.h"
#include "output/output_file.h"

struct TModuleExportOutcome {
    TModuleRunResult Run;
    // Why no run was made: the target reaches a file of the issue, an
    // installed module or the module itself, or cannot be written.
    TOutputRefusal Refusal = TOutputRefusal::None;
    // The system's error number behind a refusal or a failed rename.
    int Error = 0;
    // A failed run had to write the target in place: the earlier file is gone.
    bool Incomplete = false;
};

// Runs the module in its child process with its output going to a temporary
// file beside target (host bytes, as typed on the command line or converted
// once from the screen's code page 437), which takes target's name only when
// the run succeeded; a failed, stopped or refused run leaves what was there.
// modulePath is the module's own file, which its output may not replace.
TModuleExportOutcome RunGuardedModule(TModuleImage& module, const std::string& modulePath,
                                      TBoardView boards, TDiallingInfoRec info,
                                      const std::string& target, const TIssue& issue,
                                      const TModuleWatch& watch);
