#include "export/module/guarded_run.h"

TModuleExportOutcome RunGuardedModule(TModuleImage& module, const std::string& modulePath,
                                      TBoardView boards, TDiallingInfoRec info,
                                      const std::string& target, const TIssue& issue,
                                      const TModuleWatch& watch) {
    TModuleExportOutcome outcome;
    TOutputFile out;
    const std::string protect[] = {modulePath};
    if (!out.Open(target, issue, protect)) {
        outcome.Refusal = out.Refusal();
        outcome.Error = out.Error();
        outcome.Run.OutputPath = module.StoreOutputPath(info.OutputPath);
        return outcome;
    }
    info.WritePath = out.WritePath();
    info.Issue = issue;
    outcome.Run = RunModuleInChild(module, boards, info, watch);
    // A module that succeeded without creating its output leaves the name
    // as it was.
    if (!outcome.Run.Failed && outcome.Run.Created) {
        if (!out.Commit()) {
            outcome.Run.Failed = true;
            outcome.Error = out.Error();
        }
    } else {
        out.Discard();
    }
    outcome.Incomplete = outcome.Run.Failed && out.TargetChanged();
    return outcome;
}
