// A list window on a generated issue of a million boards, driven through the
// headless screen: opening it with Alt-L against loading the list alone, and
// the keys that must cost no more than the page they redraw.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../synthetic_issue.h"
#include "app/bbs_app.h"
#include "app/board_lists.h"
#include "app/list_window.h"
#include "headless_app.h"

namespace {

constexpr uint32_t kBoards = kBenchBoards;

void NeedIssue() {
    static BenchIssue issue("bench_app");
}

// The floor under Alt-L: reading bbs.dbf and sorting it into the list.
void BM_LoadAlphaList(benchmark::State& state) {
    NeedIssue();
    for (auto _ : state) {
        auto list = LoadAlphaList(BenchData());
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        list.reset();  // freeing a million boards is not part of loading
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAlphaList)->Unit(benchmark::kMillisecond)->Iterations(3);

// Alt-L through the application's loop until the window is on the screen.
void BM_AltL(benchmark::State& state) {
    NeedIssue();
    HeadlessApp h;
    for (auto _ : state) {
        h.hb->Alt('l');
        h.Play();
        state.PauseTiming();
        if (h.Front() == nullptr || h.Front()->ListView->Boards.Count() < kBoards * 9 / 10) {
            state.SkipWithError("no window with the boards");
            break;
        }
        h.Front()->Close();
        h.app->ReleaseClosed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AltL)->Unit(benchmark::kMillisecond)->Iterations(3);

// One window on the million boards, shared by the key benchmarks.
HeadlessApp& OpenList() {
    return OpenedList(NeedIssue);
}

// A pass of the loop with nothing to do but draw: the floor under every key.
void BM_RedrawOnly(benchmark::State& state) {
    HeadlessApp& h = OpenList();
    for (auto _ : state) {
        h.hb->Then([] {});
        h.Play();
    }
}
BENCHMARK(BM_RedrawOnly)->Unit(benchmark::kMicrosecond);

void BM_PgDn(benchmark::State& state) {
    HeadlessApp& h = OpenList();
    TBbsListView* v = h.Front()->ListView;
    const std::size_t page = static_cast<std::size_t>(v->Size().y);
    for (auto _ : state) {
        if (v->CurrentIndex + page >= v->Boards.Count()) {
            state.PauseTiming();
            h.hb->Key(ui::Key::Home);
            h.Play();
            state.ResumeTiming();
        }
        h.hb->Key(ui::Key::PgDn);
        h.Play();
    }
}
BENCHMARK(BM_PgDn)->Unit(benchmark::kMicrosecond);

// End and Home in turn, each iteration one key.
void BM_EndHome(benchmark::State& state) {
    HeadlessApp& h = OpenList();
    bool end = true;
    for (auto _ : state) {
        h.hb->Key(end ? ui::Key::End : ui::Key::Home);
        h.Play();
        end = !end;
    }
    if (h.Front()->ListView->CurrentIndex != 0 &&
        h.Front()->ListView->CurrentIndex != h.Front()->ListView->Boards.Count() - 1)
        state.SkipWithError("End/Home did not reach the ends");
}
BENCHMARK(BM_EndHome)->Unit(benchmark::kMicrosecond);

// Letters in turn, each jumping far across the list.
void BM_LetterJump(benchmark::State& state) {
    HeadlessApp& h = OpenList();
    const char letters[] = "mzcxaq";
    std::size_t i = 0;
    for (auto _ : state) {
        h.hb->Char(static_cast<uint8_t>(letters[i]));
        h.Play();
        i = (i + 1) % (sizeof letters - 1);
    }
}
BENCHMARK(BM_LetterJump)->Unit(benchmark::kMicrosecond);

// Del on the first board (every later board moves up: the worst case) and
// in the middle of the list.
void BM_Del(benchmark::State& state) {
    HeadlessApp& h = OpenList();
    TBbsListView* v = h.Front()->ListView;
    h.hb->Key(ui::Key::Home);
    if (state.range(0) == 1) h.hb->Char('m');
    h.Play();
    for (auto _ : state) {
        h.hb->Key(ui::Key::Del);
        h.Play();
    }
    state.counters["boards_left"] = static_cast<double>(v->Boards.Count());
}
BENCHMARK(BM_Del)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
