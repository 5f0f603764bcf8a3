// A million boards through the shipped dialling-list modules: how many module
// calls the emulated CPU and its DOS services manage per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "export/module/run_module.h"
#include "support/test_support.h"

namespace {

constexpr int kBoards = 1'000'000;

const TBoardList& MillionBoards() {
    static const TBoardList boards = [] {
        TBoardList list;
        list.reserve(kBoards);
        for (int i = 0; i < kBoards; ++i) {
            auto board = std::make_unique<TBbsRecord>();
            board->NAME = "Board number " + std::to_string(i);
            board->NUMBER = (i % 3 == 0 ? "(011)" : "(012)") + std::to_string(5550000 + i % 10000);
            list.push_back(std::move(board));
        }
        return list;
    }();
    return boards;
}

void RunThrough(benchmark::State& state, const char* moduleFile) {
    const TBoardList& boards = MillionBoards();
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
    for (auto _ : state) {
        TModuleImage image = *module;
        TModuleRunResult result = RunModule(image, boards, info);
        if (result.Failed) state.SkipWithError("the module reported a failure");
    }
    // Every board is a call, and the finishing call one more. The rate is
    // per second of CPU time: the machine may be shared.
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(kBoards + 1),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB written"] =
        static_cast<double>(std::filesystem::file_size(info.OutputPath)) / 1e6;
}

void BM_TextModule(benchmark::State& state) {
    RunThrough(state, "dialtxt.bin");
}
void BM_CsvModule(benchmark::State& state) {
    RunThrough(state, "dialcsv.bin");
}

BENCHMARK(BM_TextModule)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvModule)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
