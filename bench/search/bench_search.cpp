// Searches over a generated issue of a million boards, each against the floor
// it is held to in the same run: the keyword search against one scan of
// bbs.dbf plus one read of bbs.txt, the criteria search against the scan that
// loads every board, a search within a list against the whole-table search.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../search_run.h"
#include "../synthetic_issue.h"
#include "app/board_lists.h"
#include "model/bbs_collection.h"
#include "model/board_loader.h"
#include "search/criteria.h"
#include "search/keyword.h"
#include "search/search_engine.h"
#include "table/dbf_table.h"

namespace {

void NeedIssue() {
    static BenchIssue issue("bench_search");
}

// ---- the floors ----

std::size_t ScanBbs() {
    TDbfTable t(BenchData().Path(TIssueFile::Bbs));
    t.Open();
    std::size_t rows = 0;
    for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) ++rows;
    t.Close();
    return rows;
}

std::size_t ReadBlurbFile() {
    std::FILE* f = std::fopen((BenchData().Path(TIssueFile::Blurbs)).c_str(), "rb");
    if (f == nullptr) return 0;
    std::vector<char> block(1 << 20);
    std::size_t bytes = 0;
    for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;) bytes += n;
    std::fclose(f);
    return bytes;
}

// One First/Next scan of bbs.dbf: the floor of the criteria searches.
void BM_Scan(benchmark::State& state) {
    NeedIssue();
    for (auto _ : state) benchmark::DoNotOptimize(ScanBbs());
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);

// One First/Next scan of bbs.dbf and one sequential read of bbs.txt.
void BM_ScanAndBlurbRead(benchmark::State& state) {
    NeedIssue();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanBbs());
        benchmark::DoNotOptimize(ReadBlurbFile());
    }
}
BENCHMARK(BM_ScanAndBlurbRead)->Unit(benchmark::kMillisecond);

// Every live row read into a new board store: the program's own whole-table
// load, which a search pays only when the store is not read yet.
void BM_StoreLoad(benchmark::State& state) {
    NeedIssue();
    for (auto _ : state) {
        BenchData().Stores().Forget();
        auto store = IssueBoardStore(BenchData());
        benchmark::DoNotOptimize(store.get());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond);

// ---- the searches ----

// Runs one search as the program does once the dialogs have answered
// (search(result) gives the count found, or nothing when bbs.dbf cannot be
// opened); the result is freed outside the timing. A cold run forgets the
// board store first, so that the search reads bbs.dbf as the first search of
// a session does.
template <typename Search>
void RunTimed(benchmark::State& state, bool cold, Search search) {
    std::size_t found = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            BenchData().Stores().Forget();
            state.ResumeTiming();
        }
        std::optional<TBbsCollection> result;
        const std::optional<std::size_t> got = search(result);
        if (!got) {
            state.SkipWithError("bbs.dbf cannot be opened");
            return;
        }
        found = *got;
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
    state.counters["found"] = static_cast<double>(found);
}

// A search with the test a function makes for each run.
template <typename MakeTest>
void RunSearch(benchmark::State& state, const TBbsCollection* source, uint16_t columns,
               MakeTest makeTest, bool cold = false) {
    RunTimed(state, cold, [&](std::optional<TBbsCollection>& result) {
        auto test = makeTest();
        return SearchOnce(source, columns, test, result);
    });
}

auto Keyword(std::string word) {
    return [word] { return TKeywordTest(word, BenchData().Path(TIssueFile::Blurbs)); };
}

void BM_KeywordSearch(benchmark::State& state, std::string word) {
    NeedIssue();
    RunSearch(state, nullptr, TKeywordTest::kColumns, Keyword(word));
}

void BM_KeywordSearchCold(benchmark::State& state, std::string word) {
    NeedIssue();
    RunSearch(state, nullptr, TKeywordTest::kColumns, Keyword(word), true);
}
BENCHMARK_CAPTURE(BM_KeywordSearchCold, rare_word, std::string(kSyntheticRareWord))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeywordSearch, rare_word, std::string(kSyntheticRareWord))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeywordSearch, empty, std::string())->Unit(benchmark::kMillisecond);

// A criteria search as the dialog runs it; a cold one reads bbs.dbf first.
void RunCriteria(benchmark::State& state, TSearchKind kind, uint16_t choice, bool cold) {
    NeedIssue();
    const TCriteria* c = CriteriaFor(kind);
    RunTimed(state, cold, [&](std::optional<TBbsCollection>& result) {
        return SearchCriteriaOnce(nullptr, *c, choice, result);
    });
}

void BM_CriteriaSearch(benchmark::State& state, TSearchKind kind, uint16_t choice) {
    RunCriteria(state, kind, choice, false);
}
void BM_CriteriaSearchCold(benchmark::State& state, TSearchKind kind, uint16_t choice) {
    RunCriteria(state, kind, choice, true);
}
BENCHMARK_CAPTURE(BM_CriteriaSearchCold, modem_one, TSearchKind::Modem, uint16_t{0x01})
    ->Unit(benchmark::kMillisecond);

// One modem of eight, and two networks of four.
BENCHMARK_CAPTURE(BM_CriteriaSearch, modem_one, TSearchKind::Modem, uint16_t{0x01})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CriteriaSearch, network_two, TSearchKind::Network, uint16_t{0x03})
    ->Unit(benchmark::kMillisecond);

// The whole alphabetical list, as a window holds it.
const TBbsCollection& AlphaList() {
    static const TBbsCollection* list = [] {
        NeedIssue();
        return new TBbsCollection(*LoadAlphaList(BenchData()));
    }();
    return *list;
}

void BM_SearchWithin(benchmark::State& state, std::string word) {
    const TBbsCollection& list = AlphaList();
    RunSearch(state, &list, TKeywordTest::kColumns, Keyword(word));
}
BENCHMARK_CAPTURE(BM_SearchWithin, rare_word, std::string(kSyntheticRareWord))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchWithin, empty, std::string())->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
