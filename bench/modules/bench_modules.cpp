// A million boards through the shipped dialling-list modules: how many module
// calls the emulated CPU and its DOS services manage per second, in the
// program's own process and in the child process the program uses.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "export/module/module_process.h"
#include "export/module/run_module.h"
#include "minimal_host.h"
#include "support/test_support.h"

namespace {

// A list of that many boards, made once.
const TBoardList& BoardList(int count) {
    static std::map<int, TBoardList> lists;
    TBoardList& list = lists[count];
    if (list.empty()) {
        list.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            auto board = std::make_unique<TBbsRecord>();
            board->NAME = "Board number " + std::to_string(i);
            board->NUMBER = (i % 3 == 0 ? "(011)" : "(012)") + std::to_string(5550000 + i % 10000);
            list.push_back(std::move(board));
        }
    }
    return list;
}

// CPU seconds of this process and of the children it has waited for: a
// module run in a child process spends its time there.
double CpuSeconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        total += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                 static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

using RunFn = TModuleRunResult (*)(TModuleImage&, const TBoardList&, const TDiallingInfoRec&);

TModuleRunResult InProcess(TModuleImage& image, const TBoardList& boards,
                           const TDiallingInfoRec& info) {
    return RunModule(image, boards, info);
}

TModuleRunResult InChild(TModuleImage& image, const TBoardList& boards,
                         const TDiallingInfoRec& info) {
    return RunModuleInChild(image, boards, info, [](std::size_t) { return true; });
}

// The reference: the least host on the same emulator library.
TModuleRunResult MinimalHost(TModuleImage& image, const TBoardList& boards,
                             const TDiallingInfoRec& info) {
    TModuleRunResult result;
    const int fd = ::open(info.OutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    result.Failed = fd < 0 || !RunMinimalHost(image, boards, info, fd);
    if (fd >= 0) ::close(fd);
    return result;
}

void RunThrough(benchmark::State& state, const char* moduleFile, RunFn run) {
    const int count = static_cast<int>(state.range(0));
    const TBoardList& boards = BoardList(count);
    const bbstest::TempDir dir;
    if (!dir.Ok()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    auto module = LoadModule(SHIPPED_MODULE_DIR, moduleFile);
    if (!module) {
        state.SkipWithError("module not found");
        return;
    }
    TDiallingInfoRec info = DefaultDiallingInfo(*module);
    info.OutputPath = dir / "DIAL";
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (auto _ : state) {
        TModuleImage image = *module;
        TModuleRunResult result = run(image, boards, info);
        if (result.Failed) state.SkipWithError("the module reported a failure");
    }
    // Every board is a call, and the finishing call one more. The rate is
    // per second of CPU time, the child's included (the machine may be
    // shared), and per second of the clock.
    const double calls = static_cast<double>(count + 1) * static_cast<double>(state.iterations());
    state.counters["calls/s"] = calls / (CpuSeconds() - cpuBefore);
    state.counters["calls/s wall"] =
        calls /
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.counters["MB written"] =
        static_cast<double>(std::filesystem::file_size(info.OutputPath)) / 1e6;
}

// Each module in the program's own process, and in a child process as the
// program runs it: the child's cost is the difference. A million boards, and
// the 450 of the sample issue, where starting the child weighs most.
const bool registered = [] {
    const struct {
        const char* name;
        const char* module;
        RunFn run;
    } runs[] = {
        {"BM_TextModuleMinimalHost", "dialtxt.bin", MinimalHost},
        {"BM_TextModule", "dialtxt.bin", InProcess},
        {"BM_TextModuleInChild", "dialtxt.bin", InChild},
        {"BM_CsvModule", "dialcsv.bin", InProcess},
        {"BM_CsvModuleInChild", "dialcsv.bin", InChild},
    };
    for (const auto& r : runs) {
        for (const auto& [boards, iterations] : {std::pair{1'000'000, 3}, std::pair{450, 200}}) {
            benchmark::RegisterBenchmark(
                r.name, [r](benchmark::State& state) { RunThrough(state, r.module, r.run); })
                ->Arg(boards)
                ->Iterations(iterations)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
