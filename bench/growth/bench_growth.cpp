// How the costs grow with the table: the board store with its name order (the
// model's part of the first Alt-L), its minimal reference (read, sort and
// dedupe of the names), the scan the searches are held to, and a keyword and
// a criteria search, on generated issues of 100,000, 1,000,000 and 4,000,000
// boards (the last a table of 600 MB, written into the benchmark's temporary
// folder and removed with it). Each figure comes with the peak resident
// memory it added, so that time and memory can both be read per board.
//
//   bench_growth [--benchmark_filter=...]   (BENCH_GROWTH_SIZES=100000,1000000 for fewer)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../by_size.h"
#include "../reference_names.h"
#include "../search_run.h"
#include "../synthetic_issue.h"
#include "model/bbs_collection.h"
#include "model/board_store.h"
#include "model/current_store.h"
#include "search/criteria.h"
#include "search/keyword.h"
#include "search/search_engine.h"
#include "table/dbf_table.h"

namespace {

// One issue at a time: the sizes run one after another, each generated once.
uint32_t gBoards = 0;
std::unique_ptr<BenchIssue> gIssue;
double gTableBytes = 0;

void NeedIssue(uint32_t boards) {
    if (gBoards == boards) return;
    BenchData().Stores().Forget();
    gIssue.reset();
    gIssue = std::make_unique<BenchIssue>("bench_growth", boards);
    gBoards = boards;
    std::ifstream table(BenchData().Path(TIssueFile::Bbs), std::ios::binary | std::ios::ate);
    gTableBytes = static_cast<double>(table.tellg());
}

// The peak memory and the time per board.
void ReportPeak(benchmark::State& state, const TPeak& peak) {
    peak.Report(state, gTableBytes);
    state.counters["ns_per_board"] = benchmark::Counter(
        static_cast<double>(gBoards),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Reference(benchmark::State& state, uint32_t boards) {
    NeedIssue(boards);
    TPeak peak;
    for (auto _ : state) {
        peak.Start();
        std::vector<std::string> list = *ReferenceNames(BenchData().Path(TIssueFile::Bbs));
        benchmark::DoNotOptimize(list.data());
        peak.Stop();
        state.PauseTiming();
        list = {};
        state.ResumeTiming();
    }
    ReportPeak(state, peak);
}

// The store read with its order built in the same pass, as the first Alt-L
// asks for it.
void StoreWithOrder(benchmark::State& state, uint32_t boards) {
    NeedIssue(boards);
    TPeak peak;
    TBoardStore::TTimings steps;
    for (auto _ : state) {
        state.PauseTiming();
        BenchData().Stores().Forget();
        state.ResumeTiming();
        peak.Start();
        auto store = IssueBoardStore(BenchData(), true);
        benchmark::DoNotOptimize(store->Alphabetical().get());
        peak.Stop();
        steps = store->Timings();
        state.PauseTiming();
        store.reset();
        BenchData().Stores().Forget();
        state.ResumeTiming();
    }
    ReportPeak(state, peak);
    state.counters["read_s"] = steps.read;
    state.counters["merge_s"] = steps.order;
}

void Scan(benchmark::State& state, uint32_t boards) {
    NeedIssue(boards);
    TPeak peak;
    for (auto _ : state) {
        peak.Start();
        TDbfTable t(BenchData().Path(TIssueFile::Bbs));
        t.Open();
        std::size_t rows = 0;
        for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) ++rows;
        t.Close();
        benchmark::DoNotOptimize(rows);
        peak.Stop();
    }
    ReportPeak(state, peak);
}

// A search of the whole table on the store already read, as every search
// after the first list; what it adds is its result.
template <typename MakeTest>
void Search(benchmark::State& state, uint32_t boards, uint16_t columns, MakeTest makeTest) {
    NeedIssue(boards);
    IssueBoardStore(BenchData(), true);
    TPeak peak;
    std::size_t found = 0;
    for (auto _ : state) {
        peak.Start();
        auto test = makeTest();
        std::optional<TBbsCollection> result;
        const std::optional<std::size_t> got = SearchOnce(nullptr, columns, test, result);
        if (!got) {
            state.SkipWithError("bbs.dbf cannot be opened");
            return;
        }
        found = *got;
        peak.Stop();
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
    ReportPeak(state, peak);
    state.counters["found"] = static_cast<double>(found);
}

void KeywordSearch(benchmark::State& state, uint32_t boards) {
    Search(state, boards, TKeywordTest::kColumns,
           [] { return TKeywordTest(std::string(kSyntheticRareWord), BenchData().Path(TIssueFile::Blurbs)); });
}

void CriteriaSearch(benchmark::State& state, uint32_t boards) {
    const TCriteria* c = CriteriaFor(TSearchKind::Modem);  // one modem of eight
    Search(state, boards, c->columns,
           [c] { return [c](const TBbsRecord& b) { return c->test(0x01, b); }; });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RegisterBySize("BENCH_GROWTH_SIZES", {{"Reference", Reference},
                                          {"StoreWithOrder", StoreWithOrder},
                                          {"Scan", Scan},
                                          {"KeywordSearch", KeywordSearch},
                                          {"CriteriaSearch", CriteriaSearch}});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gIssue.reset();
    return 0;
}
