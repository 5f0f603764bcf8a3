// Building the alphabetical board list from a large bbs.dbf: the scan and
// the loads alone, then the same with the sorted collection on top.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/bbs_collection.h"
#include "model/board_loader.h"
#include "support/test_support.h"
#include "table/dbf_table.h"

namespace {

// Sixteen first words and twelve second words; with a base-36 suffix drawn below 60,000,000, names
// seldom collide except where WriteBbs repeats one on purpose.
const char* const kFirst[] = {"The",     "Black",  "Silver",  "Cape",    "Midnight", "Lost",
                              "Digital", "Golden", "Iron",    "Crystal", "Dark",     "Radio",
                              "Outer",   "Atomic", "Phoenix", "Neon"};
const char* const kSecond[] = {"Castle", "Tower",  "Harbour", "Dungeon", "Galaxy", "Lighthouse",
                               "Vault",  "Garden", "Express", "Bunker",  "Nexus",  "Workshop"};
const char* const kSysops[] = {"Jan Smit",       "Pieter Botha", "Anna Nel",  "Mike Jones",
                               "Thandi Mokoena", "Chris Venter", "Lee Adams", ""};
const char* const kHours[] = {"24 hours", "18:00-06:00", "20:00-07:00", "Weekends"};
const char* const kBauds[] = {"HS", "DS", "MN", "24", "V3", "VB", "SM", "16", "V32"};
// Sixteen letters, matching the rng() % 16 that picks one per row.
const char* const kSoftware = "PMROXWBUSFYITZEA";

// Builds the digits most significant first by prepending each remainder: 71 gives 'Z' and then
// '1', so "1Z". The do-while makes 0 come out as "0" rather than as an empty string.
std::string Base36(uint32_t v) {
    std::string s;
    do {
        s.insert(s.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v % 36]);
        v /= 36;
    } while (v != 0);
    return s;
}

// Returns between zero and most characters, each drawn on its own from from, so letters may
// repeat. With most 3 the length runs from 0 to 3.
std::string Pick(std::mt19937& rng, std::string_view from, std::size_t most) {
    std::string s;
    const std::size_t n = rng() % (most + 1);
    for (std::size_t i = 0; i < n; ++i) s += from[rng() % from.size()];
    return s;
}

// A bbs.dbf of the given size; about one row in a hundred repeats an earlier
// board's name.
bool WriteBbs(const std::string& path, uint32_t rows) {
    DbfStreamWriter w;
    if (!w.Open(path, BoardsFields())) return false;
    // Seeded with the row count, so a given size yields the same table on every run, and tables of
    // different sizes differ.
    std::mt19937 rng(rows);
    std::vector<std::string> names;
    names.reserve(rows);
    for (uint32_t i = 0; i < rows; ++i) {
        std::string name;
        // The first row can't repeat because names is still empty. Only fresh names are pushed, so
        // each repeat copies a first occurrence.
        if (!names.empty() && rng() % 100 == 0) {
            name = names[rng() % names.size()];
        } else {
            name = std::string(kFirst[rng() % std::size(kFirst)]) + " " +
                   kSecond[rng() % std::size(kSecond)] + " " + Base36(rng() % 60000000);
            names.push_back(name);
        }
        // Area runs from "011" to "070" and is reused in the number and the fido address, for
        // example "(045) 555-1234" and "5:7045/123".
        std::string area = "0";  // a leading zero, as dialling codes have
        area += std::to_string(11 + rng() % 60);
        std::string number = "(";
        number += area;
        number += ") 555-";
        number += std::to_string(1000 + rng() % 9000);
        std::string fido = "5:7";
        fido += area;
        fido += "/";
        fido += std::to_string(rng() % 500);
        std::string rsanet;
        // Filled on about one row in five, as two numbers below 90 joined by a slash; otherwise
        // left empty.
        if (rng() % 5 == 0) {
            rsanet = std::to_string(rng() % 90);
            rsanet += "/";
            rsanet += std::to_string(rng() % 90);
        }
        DbfRow row;
        // Fourteen positional values, matched to the fields given to Open. A braced list is
        // evaluated left to right, so the rng() draws happen in this order. The last value is "0"
        // on one row in four and otherwise a multiple of 5 from 5 to 30,000.
        row.values = {name,
                      number,
                      area,
                      kBauds[rng() % std::size(kBauds)],
                      Pick(rng, "C\x9F*$T%NG", 3),
                      Pick(rng, "FI+R", 3),
                      Pick(rng, "QROBU", 2),
                      std::string(1, kSoftware[rng() % 16]),
                      kSysops[rng() % std::size(kSysops)],
                      fido,
                      rng() % 3 == 0 ? Base36(rng() % 100000) : "",
                      rsanet,
                      kHours[rng() % std::size(kHours)],
                      rng() % 4 == 0 ? "0" : std::to_string(5 * (1 + rng() % 6000))};
        // About one row in 200 is marked deleted after all its values are drawn, so deleted rows
        // still use up their draws.
        row.deleted = rng() % 200 == 0;
        if (!w.Add(row)) return false;
    }
    return w.Close();
}

// Keeps the generated tables in one temporary directory, keyed by row count, so each size is
// written once however many benchmarks ask for it.
class Fixture {
  public:
    // The table of that many rows, written on first use.
    std::string Table(uint32_t rows) {
        auto it = tables_.find(rows);
        if (it != tables_.end()) return it->second;
        const std::string path = dir_ / ("bbs" + std::to_string(rows) + ".dbf");
        // A failure returns an empty path and caches nothing, so the next call tries again. The
        // scan benchmarks test for the empty path and skip.
        if (!dir_.Ok() || !WriteBbs(path, rows)) return {};
        return tables_[rows] = path;
    }

  private:
    bbstest::TempDir dir_;
    std::map<uint32_t, std::string> tables_;
};

// Set by main before any benchmark runs; every benchmark reaches its tables through it.
Fixture* gFixture = nullptr;

// With kLoadBoard, LoadBoard is called on the table for each row. With kLoader, one TBoardLoader
// is built over the table and called per row. The paired benchmarks compare the two.
enum class Load { kLoadBoard, kLoader };

// Every live row as a board, in table order, the way the alphabetical list
// reads them.
TBoardList ScanBoards(const std::string& path, Load how) {
    TBoardList rows;
    TDbfTable t(path);
    t.Open();
    // A table that can't be opened gives an empty list, which BM_FromRows and BM_InsertOneByOne
    // then measure as it is.
    if (t.Status != TDbfStatus::Ok) return rows;
    rows.reserve(static_cast<std::size_t>(t.RecCount));
    t.First();
    TBoardLoader loader(t);
    while (t.Status == TDbfStatus::Ok) {
        auto b = std::make_unique<TBbsRecord>();
        if (how == Load::kLoader)
            loader.Load(*b);
        else
            LoadBoard(*b, t);
        rows.push_back(std::move(b));
        t.Next();
    }
    t.Close();
    return rows;
}

void BM_ScanLoad(benchmark::State& state, Load how) {
    // The table is made before the timed loop, so writing it is never part of the figure.
    const std::string path = gFixture->Table(static_cast<uint32_t>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("could not write the table");
        return;
    }
    std::size_t n = 0;
    // Both building each list and freeing it at the end of the iteration fall inside the timed
    // loop.
    for (auto _ : state) {
        TBoardList rows = ScanBoards(path, how);
        n = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["boards"] = static_cast<double>(n);
}

void BM_ScanLoadSorted(benchmark::State& state, Load how) {
    const std::string path = gFixture->Table(static_cast<uint32_t>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("could not write the table");
        return;
    }
    std::size_t n = 0;
    for (auto _ : state) {
        // The same scan as BM_ScanLoad with FromRows on top, so the gap between the two is the
        // sort.
        TBbsCollection c = TBbsCollection::FromRows(ScanBoards(path, how));
        n = c.Count();
        benchmark::DoNotOptimize(c.Count());
    }
    state.counters["boards"] = static_cast<double>(n);
}

// The sort alone, on boards already in memory.
void BM_FromRows(benchmark::State& state) {
    const std::string path = gFixture->Table(static_cast<uint32_t>(state.range(0)));
    // The table is read once, outside the timed loop; each iteration works on a fresh copy.
    const TBoardList rows = ScanBoards(path, Load::kLoader);
    for (auto _ : state) {
        // The deep copy runs while timing is paused, because FromRows takes its list by move and
        // each iteration needs its own.
        state.PauseTiming();
        TBoardList copy;
        copy.reserve(rows.size());
        for (const auto& b : rows) copy.push_back(std::make_unique<TBbsRecord>(*b));
        state.ResumeTiming();
        TBbsCollection c = TBbsCollection::FromRows(std::move(copy));
        benchmark::DoNotOptimize(c.Count());
        state.PauseTiming();
        c = TBbsCollection();  // freeing is not part of the build
        state.ResumeTiming();
    }
}

// One-by-one sorted insertion, the quadratic way FromRows replaces.
void BM_InsertOneByOne(benchmark::State& state) {
    const std::string path = gFixture->Table(static_cast<uint32_t>(state.range(0)));
    const TBoardList rows = ScanBoards(path, Load::kLoader);
    for (auto _ : state) {
        TBbsCollection c;
        // Each copy is made inside the timed region, so the figure includes one allocation per
        // board besides the insert.
        for (const auto& b : rows) c.Insert(std::make_unique<TBbsRecord>(*b));
        benchmark::DoNotOptimize(c.Count());
    }
}

// A search result of ten thousand boards merged into a list of a million.
void BM_MergeCopies(benchmark::State& state) {
    // Always the million-row table; the argument sets only how many boards are merged.
    const std::string path = gFixture->Table(1000000);
    const TBoardList rows = ScanBoards(path, Load::kLoader);
    const std::size_t extra = static_cast<std::size_t>(state.range(0));
    TBoardList mine;
    TBoardList theirs;
    // Every (size / extra)th board goes to theirs and the rest to mine. For 1,000,000 rows and an
    // extra of 10,000, i % 100 == 0 sends 10,000 boards to theirs.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        (i % (rows.size() / extra) == 0 ? theirs : mine)
            .push_back(std::make_unique<TBbsRecord>(*rows[i]));
    }
    for (auto _ : state) {
        // Copying mine and sorting it run paused, so only MergeCopies is timed. The same theirs is
        // passed to every iteration.
        state.PauseTiming();
        TBoardList copy;
        for (const auto& b : mine) copy.push_back(std::make_unique<TBbsRecord>(*b));
        TBbsCollection c = TBbsCollection::FromRows(std::move(copy));
        state.ResumeTiming();
        c.MergeCopies(theirs);
        benchmark::DoNotOptimize(c.Count());
        state.PauseTiming();
        c = TBbsCollection();
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_ScanLoad, LoadBoard, Load::kLoadBoard)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanLoadSorted, LoadBoard, Load::kLoadBoard)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanLoad, Loader, Load::kLoader)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScanLoadSorted, Loader, Load::kLoader)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// The insertion is quadratic, so only the smallest size is run, with a single iteration.
BENCHMARK(BM_InsertOneByOne)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MergeCopies)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The fixture lives on main's stack, so its tables last until every benchmark has run.
    Fixture fixture;
    gFixture = &fixture;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
