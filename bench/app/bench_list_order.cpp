// Sorting and finding in a list window of a million boards, against the
// first Alt-L of the same run: a sort by any column, and a find keystroke
// that scans the whole list, must cost no more than opening the list did.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <memory>

#include "../synthetic_issue.h"
#include "app/list_window.h"
#include "headless_app.h"
#include "model/board_sort.h"

namespace {

constexpr uint32_t kBoards = kBenchBoards;

void NeedIssue() {
    static BenchIssue issue("bench_list_order");
}

std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Alt-L on an issue no list has been read from yet: the table read and put
// in name order. Each run reads it again (a new issue value keeps no store).
void BM_FirstAltL(benchmark::State& state) {
    NeedIssue();
    for (auto _ : state) {
        state.PauseTiming();
        BenchData() = TIssue(BenchData().Dir());
        auto h = std::make_unique<HeadlessApp>();
        state.ResumeTiming();
        h->hb->Alt('l');
        h->Play();
        state.PauseTiming();
        if (h->Front() == nullptr || h->Front()->ListView->Boards.Count() < kBoards * 9 / 10) {
            state.SkipWithError("no window with the boards");
            break;
        }
        h.reset();
        state.ResumeTiming();
    }
}
// The CPU column counts every thread of the process: the table is read, and
// a big list sorted, by two at once.
BENCHMARK(BM_FirstAltL)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

HeadlessApp& OpenList() {
    return OpenedList(NeedIssue);
}

// F4, the column in the picker, Enter: each run sorts the whole list, the
// other way round from the run before.
void BM_SortBy(benchmark::State& state) {
    HeadlessApp& h = OpenList();
    TBbsListView* v = h.Front()->ListView;
    const int column = static_cast<int>(state.range(0));
    const std::size_t before = HeapInUse();
    for (auto _ : state) {
        h.hb->Key(ui::Key::F4);
        for (int i = 0; i < column; ++i) h.hb->Key(ui::Key::Down);
        h.hb->Key(ui::Key::Enter);
        h.Play();
    }
    if (!v->SortedBy() || *v->SortedBy() != kSortColumns[static_cast<std::size_t>(column)])
        state.SkipWithError("the list was not sorted");
    state.SetLabel(std::string(SortColumnTitle(kSortColumns[static_cast<std::size_t>(column)])));
    // What the window holds after the sort beyond what it held before (the
    // list's own positions), per board.
    state.counters["window_bytes_per_board"] =
        (static_cast<double>(HeapInUse()) - static_cast<double>(before)) /
        static_cast<double>(v->Boards.Count());
}
BENCHMARK(BM_SortBy)
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A find keystroke no name matches: one scan of the whole list, the most a
// keystroke costs. Backspace after each takes the line back to empty, which
// goes back to where the find began without a scan.
void BM_FindKeystroke(benchmark::State& state) {
    HeadlessApp& h = OpenList();
    TBbsListView* v = h.Front()->ListView;
    h.hb->Char('/');
    h.Play();
    bool failed = true;
    for (auto _ : state) {
        h.hb->Char('~');
        h.Play();
        state.PauseTiming();
        failed = failed && v->FindFailed();
        h.hb->Key(ui::Key::Backspace);
        h.Play();
        state.ResumeTiming();
    }
    if (!failed || !v->FindOpen()) state.SkipWithError("the find did not scan the list");
    h.hb->Key(ui::Key::Enter);
    h.Play();
}
BENCHMARK(BM_FindKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// F3 to the next board that holds a text a few boards hold, far apart.
void BM_FindNext(benchmark::State& state) {
    HeadlessApp& h = OpenList();
    TBbsListView* v = h.Front()->ListView;
    h.hb->Key(ui::Key::Home).Char('/');
    h.hb->Type(v->Boards.At(v->Boards.Count() / 2).NAME.view());
    h.hb->Key(ui::Key::Enter);
    h.Play();
    for (auto _ : state) {
        h.hb->Key(ui::Key::F3);
        h.Play();
    }
    if (v->FindFailed()) state.SkipWithError("nothing found");
}
BENCHMARK(BM_FindNext)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
