// Runs an export module in a child process: whatever the emulator does (crash,
// abort, exit, eat memory, spin) ends that process, never the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "export/module/module_file.h"
#include "export/module/module_host.h"
#include "export/module/run_module.h"
#include "model/bbs_record.h"

struct TModuleProcessLimits {
    // Address space the child may take beyond what it inherits. The emulator
    // reserves 1 GiB for translated code when it starts; the rest is for its
    // own work. A lower limit of the user's own stays.
    uint64_t AddressSpaceRoom = (1ull << 30) + (256ull << 20);
    // CPU time for the whole run: a base, and a share per board far above
    // what a module that only formats lines needs (about 10 µs).
    uint32_t CpuSeconds = 10;
    uint32_t CpuMicrosecondsPerBoard = 1000;
    // Resident memory the child may add to what it shares with the program
    // at the start: the emulator's translations of a module that formats
    // lines take about 11 MB.
    uint64_t ResidentGrowth = 256ull << 20;
};

// How often, at least, the watch is asked while the child runs.
inline constexpr int kModuleWatchMs = 50;

// Asked while the child runs, with the boards it has called so far; false
// stops the child.
using TModuleWatch = std::function<bool(std::size_t done)>;

// RunModule in a child process of its own, with the limits above. The child
// shares nothing with the terminal: its standard files are /dev/null, every
// other descriptor is closed but the pipe on which it reports, its signals
// are the defaults, it has a process group of its own, it leaves no core
// dump, and it dies with the program. The parent never waits for it without
// asking the watch at least every kModuleWatchMs, and holds it stopped while
// the watch runs; a stop of the program (Ctrl-Z) stops it too. Returns once
// the child is gone; when it ended without a result, the result is failed and
// Stop says why (CpuLimit, MemoryLimit, NoRoom or Died). Once the watch has
// said stop, the run is Cancelled, whatever the child had done by then.
TModuleRunResult RunModuleInChild(TModuleImage& module, TBoardView boards,
                                  const TDiallingInfoRec& info, const TModuleWatch& watch,
                                  const TModuleProcessLimits& processLimits = {},
                                  const TModuleLimits& limits = {});
