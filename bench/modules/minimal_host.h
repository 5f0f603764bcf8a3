// The least host that runs a module against the same emulator library: the
// reference the program's module export is measured against.
#pragma once

#include "export/module/module_file.h"
#include "export/module/run_module.h"
#include "model/board_view.h"

// Calls the module for every board and once to finish, in this process,
// writing what it writes to outputFd; false when the emulator failed.
bool RunMinimalHost(const TModuleImage& module, TBoardView boards, const TDiallingInfoRec& info,
                    int outputFd);
