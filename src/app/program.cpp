#include "app/program.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_export.h"
#include "app/bbs_app.h"
#include "app/changes_report.h"
#include "app/command_line.h"
#include "app/startup.h"
#include "base/fatal_exit.h"
#include "model/issue.h"
#include "ui/ncurses/ncurses_backend.h"

#ifndef BBSVIEW_SAMPLE_FROM_BIN
#error \
    "BBSVIEW_SAMPLE_FROM_BIN must give the installed sample issue's folder relative to the program's"
#endif
#ifndef BBSVIEW_MODULES_FROM_BIN
#error "BBSVIEW_MODULES_FROM_BIN must give the installed modules' folder relative to the program's"
#endif

namespace {

// Help and version go to standard output; a failure to write them is an
// error like any other.
int Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kExitDone : kExitFailed;
}

}  // namespace

int RunBbsview(int argc, char** argv, void (*welcomeFault)()) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const TParsedCommandLine parsed = ParseCommandLine(args);
    const std::string program = ProgramPath(argc > 0 ? argv[0] : "");
    const std::string ownDir = DeriveDataDir(program);
    const std::string shippedModuleDir = FindShippedDir(program, BBSVIEW_MODULES_FROM_BIN);

    // Everything about the command line is settled before the screen is.
    if (!parsed.Line) {
        std::fputs(UsageErrorText(parsed.Error).c_str(), stderr);
        return kExitUsage;
    }
    const TCommandLine& line = *parsed.Line;
    if (line.Mode == TRunMode::Help) return Print(UsageText(ownDir, shippedModuleDir));
    if (line.Mode == TRunMode::Version) return Print(VersionText());
    // The report of changes exits as diff does: any trouble is 2.
    const int troubleExit = line.Mode == TRunMode::Changes ? kExitUsage : kExitFailed;
    if (line.Dir) {
        const std::string problem = DataDirProblem(*line.Dir);
        if (!problem.empty()) {
            std::fputs(CommandLineErrorLine(*line.Dir + ": " + problem).c_str(), stderr);
            return kExitUsage;
        }
        // A folder that is there but cannot be read is a failure to read,
        // not a wrong command line.
        if (const std::string unreadable = DataDirUnreadable(*line.Dir); !unreadable.empty()) {
            std::fputs(CommandLineErrorLine(*line.Dir + ": " + unreadable).c_str(), stderr);
            return troubleExit;
        }
    }
    const TIssueChoice choice =
        ChooseIssueDir(line.Dir ? &*line.Dir : nullptr, ownDir, CurrentDirectory());
    if (choice.Dir.empty()) {
        std::fputs(
            NoIssueText(choice.Looked, FindShippedDir(program, BBSVIEW_SAMPLE_FROM_BIN)).c_str(),
            stderr);
        return troubleExit;
    }
    const TIssue issue(choice.Dir, shippedModuleDir);
    // Past a file-size limit a write then fails with EFBIG, which an export
    // reports, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    if (line.Mode == TRunMode::Changes) {
        try {
            return RunChangesReport(issue, line.ChangesFrom);
        } catch (const std::exception& e) {
            FatalExit(e.what(), kExitUsage);
        }
    }
    if (line.Mode == TRunMode::Export || line.Mode == TRunMode::Module) {
        // A write to a reader that went away fails with EPIPE instead of
        // ending the program at once: the export tells a closed standard
        // output from a real failure and ends the way a filter does.
        std::signal(SIGPIPE, SIG_IGN);
        // Ctrl-C, a kill or a limit mid-export leaves no temporary file.
        ui::InstallFatalSignalHandlers();
        try {
            return RunBatchExport(issue, line);
        } catch (const std::exception& e) {
            FatalExit(e.what(), kExitFailed);
        }
    }

    ui::TerminalOpen term = ui::OpenTerminal();
    if (!term.backend) FatalExit(term.error, kExitFailed);
    // An exception that reaches this far ends the program: the screen must
    // be given back before its report is printed.
    SetFatalCleanup(&ui::RestoreTerminal);
    std::string failure;
    try {
        TBbsApp app(std::move(term.backend), issue, CheckDataFiles(issue.Dir()));
        app.Context().WelcomeFault = welcomeFault;
        app.RunProgram();
        failure = app.EndReport();
    } catch (const std::exception& e) {
        FatalExit(e.what(), kExitFailed);
    }
    // A failure of the system on a file of the issue ended the run: told once
    // the screen is back, with the screen's code for it, 2.
    if (!failure.empty()) FatalExit(failure, kExitScreenFailure);
    return kExitDone;
}
