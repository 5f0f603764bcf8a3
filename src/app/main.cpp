// bbsview: browse an issue of the verified board list that lies in the
// program's own directory.
#include <csignal>
#include <exception>

#include "app/bbs_app.h"
#include "app/startup.h"
#include "model/data_dir.h"
#include "table/dbf_table.h"
#include "ui/ncurses/ncurses_backend.h"

int main(int argc, char** argv) {
    (void)argc;
    DataDir = DeriveDataDir(ProgramPath(argv[0]));
    // Past a file-size limit a write then fails with EFBIG, which an export
    // reports, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    ui::TerminalOpen term = ui::OpenTerminal();
    if (!term.backend) FatalExit(term.error, 1);
    // A failure may end the program from deep inside a command: the screen
    // must be given back before its report is printed.
    SetFatalCleanup(&ui::RestoreTerminal);
    try {
        TBbsApp app(std::move(term.backend), CheckDataFiles(DataDir));
        app.RunProgram();
    } catch (const std::exception& e) {
        FatalExit(e.what(), 1);
    }
    return 0;
}
