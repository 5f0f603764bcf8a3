#include "export/module/guarded_run.h"

#include <sys/stat.h>

#include <cstdio>

namespace {

// Whether a file written in place is not what it was: its size, or the
// times every write sets.
bool Differs(const struct stat& a, const struct stat& b) {
    return a.st_size != b.st_size || a.st_mtim.tv_sec != b.st_mtim.tv_sec ||
           a.st_mtim.tv_nsec != b.st_mtim.tv_nsec || a.st_ctim.tv_sec != b.st_ctim.tv_sec ||
           a.st_ctim.tv_nsec != b.st_ctim.tv_nsec;
}

}  // namespace

TModuleExportOutcome RunGuardedModule(TModuleImage& module, const std::string& modulePath,
                                      TBoardView boards, TDiallingInfoRec info,
                                      const std::string& target, const TIssue& issue,
                                      const TModuleWatch& watch,
                                      const TModuleProcessLimits& limits) {
    TModuleExportOutcome outcome;
    TOutputFile out;
    const std::string protect[] = {modulePath};
    if (!out.Open(target, issue, protect, TOutputStart::Earlier)) {
        outcome.Refusal = out.Refusal();
        outcome.Error = out.Error();
        outcome.Run.OutputPath = module.StoreOutputPath(info.OutputPath);
        return outcome;
    }
    // The host opens plain files only: a device would fail the module's
    // first create, for no reason it could tell.
    struct stat before {};
    if (::fstat(out.Descriptor(), &before) != 0 || !S_ISREG(before.st_mode)) {
        out.Discard();
        outcome.NotAPlainFile = true;
        outcome.Run.OutputPath = module.StoreOutputPath(info.OutputPath);
        return outcome;
    }
    info.WritePath = out.WritePath();
    info.Issue = issue;
    info.EarlierOutput = out.HoldsEarlier();
    outcome.Run = RunModuleInChild(module, boards, info, watch, limits);

    // The module's own account, and for a file written in place the file
    // itself: a child that died said nothing of what it did.
    bool touched = outcome.Run.Created || outcome.Run.Wrote;
    if (out.InPlace()) {
        struct stat after {};
        touched = touched || ::fstat(out.Descriptor(), &after) != 0 || Differs(before, after);
    }
    if (!outcome.Run.Failed && touched) {
        if (out.Commit()) {
            outcome.Output =
                outcome.Run.Created ? TModuleOutput::Created : TModuleOutput::Changed;
        } else {
            outcome.Run.Failed = true;
            outcome.Error = out.Error();
        }
    } else {
        // Nothing written, or a failed run: a temporary file goes, and so
        // does a file this run made in place.
        out.Discard();
    }
    outcome.Incomplete = outcome.Run.Failed && out.InPlace() && out.HoldsEarlier() && touched;
    return outcome;
}

std::string ModuleFailureText(const TModuleExportOutcome& outcome) {
    if (outcome.NotAPlainFile) return "Not a plain file";
    switch (outcome.Run.Stop) {
        case TModuleStop::NoReturn:
            return "Module call too long";
        case TModuleStop::Interrupt: {
            char text[32];
            std::snprintf(text, sizeof text, "Module hit INT %02Xh", outcome.Run.Interrupt);
            return text;
        }
        case TModuleStop::Terminated:
            return "Module ended itself";
        case TModuleStop::Quota:
            return "Module over " + std::to_string(TModuleLimits{}.WriteQuota >> 20) + " MB";
        case TModuleStop::ServiceLimit:
            return "Too many DOS calls";
        case TModuleStop::EmulatorError:
            return "Emulator failed";
        case TModuleStop::CpuLimit:
            return "Module out of time";
        case TModuleStop::NoRoom:
            return "No room for the emulator";
        case TModuleStop::Died:
            return "Emulator crashed";
        case TModuleStop::MemoryLimit:
            return "Module out of memory";
        case TModuleStop::None:
        case TModuleStop::Cancelled:
            break;
    }
    return {};
}
