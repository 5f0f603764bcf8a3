// The board store on a generated issue of a million boards: Alt-L the first
// time (bbs.dbf read and sorted) and again (the store and its order shared),
// each against a minimal reference measured in the same run; the steps of the
// first build one by one; and the memory a further list window adds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../reference_names.h"
#include "../synthetic_issue.h"
#include "app/bbs_app.h"
#include "app/board_lists.h"
#include "app/list_window.h"
#include "headless_app.h"
#include "model/board_store.h"
#include "model/current_store.h"
#include "model/name_sort.h"
#include "table/dbf_table.h"

namespace {

// Processor time of every thread of the process so far, in seconds: set
// beside the wall time, it shows what a busy machine took from the threads.
double CpuSeconds() {
    struct rusage u;
    ::getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

void NeedIssue() {
    static BenchIssue issue("bench_store");
}

// The floor Alt-L is held to: read the file, take the live rows' names, sort
// them as strings and drop the repeats.
void BM_Reference(benchmark::State& state) {
    NeedIssue();
    std::size_t names = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double cpuStart = CpuSeconds();
        std::vector<std::string> list = *ReferenceNames(BenchData().Path(TIssueFile::Bbs));
        names = list.size();
        benchmark::DoNotOptimize(list.data());
        cpu += CpuSeconds() - cpuStart;
        state.PauseTiming();
        list = {};
        state.ResumeTiming();
    }
    state.counters["names"] = static_cast<double>(names);
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Reference)->Unit(benchmark::kMillisecond)->Iterations(3);

bool HasBoards(const HeadlessApp& h) {
    return h.Front() != nullptr && h.Front()->ListView->Boards.Count() >= kBenchBoards * 9 / 10;
}

// Alt-L through the application's loop until the window is on the screen,
// with no store read yet: the read, the order and the drawing.
void BM_FirstAltL(benchmark::State& state) {
    NeedIssue();
    HeadlessApp h;
    TBoardStore::TTimings steps;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchData().Stores().Forget();
        state.ResumeTiming();
        const double cpuStart = CpuSeconds();
        h.hb->Alt('l');
        h.Play();
        cpu += CpuSeconds() - cpuStart;
        state.PauseTiming();
        if (!HasBoards(h)) {
            state.SkipWithError("no window with the boards");
            break;
        }
        steps = h.Front()->ListView->Boards.Store()->Timings();
        h.CloseFront();
        state.ResumeTiming();
    }
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["read_s"] = steps.read;
    state.counters["order_s"] = steps.order;
}
BENCHMARK(BM_FirstAltL)->Unit(benchmark::kMillisecond)->Iterations(3);

// Alt-L while a window on the store is open: the store and its order shared.
void BM_SecondAltL(benchmark::State& state) {
    NeedIssue();
    BenchData().Stores().Forget();
    HeadlessApp h;
    h.hb->Alt('l');
    h.Play();
    for (auto _ : state) {
        h.hb->Alt('l');
        h.Play();
        state.PauseTiming();
        if (!HasBoards(h) || h.app->GetDesktop()->FrontWindow() == nullptr) {
            state.SkipWithError("no window with the boards");
            break;
        }
        h.CloseFront();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SecondAltL)->Unit(benchmark::kMillisecond)->Iterations(10);

// The steps of the first build apart: the read of bbs.dbf, the name order,
// the grouping by area.
void BM_StepRead(benchmark::State& state) {
    NeedIssue();
    for (auto _ : state) {
        auto store = TBoardStore::Load(BenchData().Path(TIssueFile::Bbs));
        benchmark::DoNotOptimize(store.get());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StepRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StepOrder(benchmark::State& state) {
    NeedIssue();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = TBoardStore::Load(BenchData().Path(TIssueFile::Bbs));
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->Alphabetical().get());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StepOrder)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sort a reading thread does at the end of its half: the keys of half the
// rows, copied afresh for each iteration.
void BM_StepSortHalf(benchmark::State& state) {
    NeedIssue();
    auto store = TBoardStore::Load(BenchData().Path(TIssueFile::Bbs));
    const uint32_t n = store->RowCount() / 2;
    std::vector<TNameSortEntry> keys(n), work(n);
    for (uint32_t r = 0; r < n; ++r) keys[r] = MakeEntry(store->Row(r), r);
    for (auto _ : state) {
        state.PauseTiming();
        work = keys;
        state.ResumeTiming();
        SortEntries(work.data(), work.data() + n);
    }
    state.counters["entries"] = n;
}
BENCHMARK(BM_StepSortHalf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StepAreas(benchmark::State& state) {
    NeedIssue();
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = TBoardStore::Load(BenchData().Path(TIssueFile::Bbs));
        store->Alphabetical();
        state.ResumeTiming();
        rows = store->AreaRows("011").size();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["area_boards"] = static_cast<double>(rows);
}
BENCHMARK(BM_StepAreas)->Unit(benchmark::kMillisecond)->Iterations(3);

long ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
    }
    return 0;
}

// Resident memory a further Alt-L window adds, then what a Del in it adds
// (its own removal marks), per board of the table.
void BM_FurtherWindowMemory(benchmark::State& state) {
    NeedIssue();
    BenchData().Stores().Forget();
    HeadlessApp h;
    h.hb->Alt('l');
    h.Play();
    double perWindow = 0;
    double perDel = 0;
    for (auto _ : state) {
        const long before = ResidentBytes();
        h.hb->Alt('l');
        h.Play();
        const long opened = ResidentBytes();
        h.hb->Key(ui::Key::Del);
        h.Play();
        const long afterDel = ResidentBytes();
        perWindow = static_cast<double>(opened - before) / kBenchBoards;
        perDel = static_cast<double>(afterDel - opened) / kBenchBoards;
        state.PauseTiming();
        h.CloseFront();
        state.ResumeTiming();
    }
    state.counters["bytes_per_board"] = perWindow;
    state.counters["del_bytes_per_board"] = perDel;
}
BENCHMARK(BM_FurtherWindowMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
