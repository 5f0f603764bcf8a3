// What the changes window costs to open beside the first Alt-L, on two
// generated months of 100,000, 1,000,000 and 4,000,000 boards each (10% of
// the boards new, gone, moved and changed): the comparison with nothing read
// yet (as the window opened at start), with the later store already read (as
// after an Alt-L), and the store with its order that the first Alt-L reads,
// each with the peak resident memory it added against one bbs.dbf.
//
//   bench_changes [--benchmark_filter=...]   (BENCH_CHANGES_SIZES=1000000 for one size)
//
// Goals: the cold comparison within 1.5 times the first Alt-L of the same run
// (vs_first_AltL), its peak within 2.2 times one bbs.dbf (added_per_table).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../by_size.h"
#include "changes/changes.h"
#include "mkissue/other_month.h"
#include "mkissue/synthetic.h"
#include "model/board_store.h"
#include "model/current_store.h"
#include "support/test_support.h"

namespace {

// Two months at a time: the sizes run one after another, each made once.
struct TMonths {
    bbstest::TempDir dir;
    std::string earlier = dir.Sub("earlier");
    std::string later = dir.Sub("later");
    TIssue earlierIssue{earlier};
    TIssue laterIssue{later};
};
uint32_t gBoards = 0;
std::unique_ptr<TMonths> gMonths;
double gTableBytes = 0;
// Seconds of the first Alt-L of this size, by the clock and in processor
// time of all threads (the machine may be shared: both are told).
double gFirstAltL = 0;
double gFirstAltLCpu = 0;

double ProcessCpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void NeedMonths(uint32_t boards) {
    if (gBoards == boards) return;
    gMonths.reset();
    gMonths = std::make_unique<TMonths>();
    std::string error;
    MonthChanges shares;  // 10% of each kind
    if (!WriteSyntheticIssue(gMonths->earlier, boards, error) ||
        !WriteOtherMonth(gMonths->earlier, gMonths->later, shares, 1, error)) {
        std::fprintf(stderr, "bench_changes: %s\n", error.c_str());
        std::abort();
    }
    gBoards = boards;
    gFirstAltL = gFirstAltLCpu = 0;
    std::ifstream table(gMonths->later + "bbs.dbf", std::ios::binary | std::ios::ate);
    gTableBytes = static_cast<double>(table.tellg());
}

// The model's part of the first Alt-L: the later store read with its order.
void StoreWithOrder(benchmark::State& state, uint32_t boards) {
    NeedMonths(boards);
    TPeak peak;
    double total = 0, cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gMonths->laterIssue.Stores().Forget();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        peak.Start();
        auto store = IssueBoardStore(gMonths->laterIssue, true);
        benchmark::DoNotOptimize(store->Alphabetical().get());
        peak.Stop();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ProcessCpuSeconds() - cpuStart;
        state.PauseTiming();
        store.reset();
        gMonths->laterIssue.Stores().Forget();
        state.ResumeTiming();
    }
    gFirstAltL = total / static_cast<double>(state.iterations());
    gFirstAltLCpu = cpu / static_cast<double>(state.iterations());
    state.counters["cpu_s"] = gFirstAltLCpu;
    peak.Report(state, gTableBytes);
}

// The comparison; `warm`: the later store read before, as after an Alt-L.
void Compare(benchmark::State& state, uint32_t boards, bool warm) {
    NeedMonths(boards);
    TPeak peak;
    double total = 0, cpu = 0;
    std::size_t listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gMonths->laterIssue.Stores().Forget();
        if (warm) IssueBoardStore(gMonths->laterIssue, true);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        peak.Start();
        TCompareResult r = CompareIssues(gMonths->earlierIssue, gMonths->laterIssue);
        if (!r.Changes) {
            state.SkipWithError("the comparison failed");
            return;
        }
        listed = r.Changes->Boards.size();
        peak.Stop();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ProcessCpuSeconds() - cpuStart;
        state.PauseTiming();
        r = {};
        gMonths->laterIssue.Stores().Forget();
        state.ResumeTiming();
    }
    peak.Report(state, gTableBytes);
    state.counters["listed"] = static_cast<double>(listed);
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_s"] = cpu / runs;
    if (gFirstAltL > 0) {
        state.counters["vs_first_AltL"] = total / runs / gFirstAltL;
        state.counters["cpu_vs_first_AltL"] = cpu / runs / gFirstAltLCpu;
    }
}

void CompareCold(benchmark::State& state, uint32_t boards) {
    Compare(state, boards, false);
}
void CompareWarm(benchmark::State& state, uint32_t boards) {
    Compare(state, boards, true);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The Alt-L first: the comparisons of the size are measured against it.
    RegisterBySize("BENCH_CHANGES_SIZES", {{"FirstAltL", StoreWithOrder},
                                           {"CompareCold", CompareCold},
                                           {"CompareWarm", CompareWarm}});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gMonths.reset();
    return 0;
}
