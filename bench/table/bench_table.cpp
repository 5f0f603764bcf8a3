// Scanning a large bbs.dbf: the general field access by name against the
// fast path that resolves each field once.
//
// The tables are generated once per run into a temporary directory, removed
// at exit; set BBSVIEW_BENCH_DIR to write them there instead and keep them
// (for comparing with a plain read of the same file).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "table/dbf_table.h"

namespace {

// A 64-bit linear congruential generator that always starts from 42, and Table makes a new one for
// each table, so a table of a given row count holds the same boards in every run.
class Random {
  public:
    uint32_t Next() {
        // Unsigned overflow wraps modulo 2^64; shifting by 33 keeps the top 31 bits, so each draw
        // is below 2^31.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33);
    }
    template <size_t N>
    const char* Pick(const char* const (&items)[N]) {
        // N is taken from the array's own size, so adding a word to a list needs no other change.
        return items[Next() % N];
    }

  private:
    uint64_t state_ = 42;
};

const char* const kWords[] = {"Golden", "Dragon", "Night", "Owl",    "Modem",  "Castle", "Byte",
                              "Lair",   "Cape",   "Point", "Shadow", "Valley", "Star",   "Link"};
const char* const kFirst[] = {"John", "Mary", "Piet", "Susan", "Andre", "Thabo", "Linda", "Koos"};
const char* const kLast[] = {"Smith", "van der Merwe", "Naidoo", "Botha", "Jacobs", "Nkosi"};
const char* const kAreas[] = {"011", "012", "021", "031", "041", "051", "016", "018"};
const char* const kBauds[] = {"V32B", "V32", "2400", "HST", "V34", "DUAL"};
const char* const kHours[] = {"24 Hours", "18:00-06:00", "22:00-07:00", "Weekends"};

// The draws are made in a fixed order, so changing or reordering one shifts every later board's
// values as well.
DbfRow MakeBoard(Random& r, int i) {
    std::string name = std::string("The ") + r.Pick(kWords) + " " + r.Pick(kWords) + " BBS";
    std::string area = r.Pick(kAreas);
    std::string sysop = std::string(r.Pick(kFirst)) + " " + r.Pick(kLast);
    // Two boards in three are FI boards with a 5:7100-7119/0-299 address; the others leave both
    // fields empty.
    bool fido = r.Next() % 3 != 0;
    // The phone joins the area code to two numbers, as in "(021) 345-6789"; the last field is "0"
    // for a quarter of the boards and otherwise 5*(i+1), so board 0 gives "5". The row's flag is
    // set when a draw is a multiple of 50.
    return {
        {name,
         "(" + area + ") " + std::to_string(100 + r.Next() % 900) + "-" +
             std::to_string(1000 + r.Next() % 9000),
         area, r.Pick(kBauds), r.Next() % 2 ? "ABF" : "C", fido ? "FI" : "", "QB", "R", sysop,
         fido ? "5:" + std::to_string(7100 + r.Next() % 20) + "/" + std::to_string(r.Next() % 300)
              : "",
         r.Next() % 10 == 0 ? "9:100/1" : "", "", r.Pick(kHours),
         r.Next() % 4 == 0 ? "0" : std::to_string(5 * (i + 1))},
        r.Next() % 50 == 0};
}

// Each row count is written once per run, however many benchmarks ask for it.
class BenchFiles {
  public:
    BenchFiles() {
        if (const char* keep = std::getenv("BBSVIEW_BENCH_DIR")) {
            // Table paths are built as the folder followed directly by "bbs", so the folder has to
            // end in "/".
            dir_ = std::string(keep) + "/";
            std::filesystem::create_directories(dir_);
        } else {
            temp_.emplace();
            dir_ = temp_->Path();
        }
    }

    // The table of `rows` boards, generated on first use; its path without
    // the extension, as the program names tables.
    std::string Table(int rows) {
        auto it = made_.find(rows);
        if (it != made_.end()) return it->second;
        // An empty folder gives no table, and each benchmark then skips with "cannot write the
        // table".
        if (dir_.empty()) return {};
        std::string base = dir_ + "bbs" + std::to_string(rows);
        DbfStreamWriter w;
        Random r;
        bool ok = w.Open(base + ".dbf", BoardsFields());
        // Adding stops at the first failed row, yet Close still runs, and its result is combined
        // with the earlier ones.
        for (int i = 0; ok && i < rows; ++i) ok = w.Add(MakeBoard(r, i));
        ok = w.Close() && ok;
        // A failed table is not put in made_, so the next call writes it again.
        if (!ok) return {};
        made_[rows] = base;
        return base;
    }

  private:
    std::optional<bbstest::TempDir> temp_;  // removed at exit; none with BBSVIEW_BENCH_DIR
    std::string dir_;
    std::map<int, std::string> made_;
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

// records is summed over every iteration, while the byte count is the whole .dbf file's size times
// the iterations, header and flagged rows included.
void Finish(benchmark::State& state, const std::string& table, int64_t records) {
    state.SetItemsProcessed(records);
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(table + ".dbf") *
                                                 static_cast<uint64_t>(state.iterations())));
}

// The floor under the two field scans: stepping through the live records.
void BM_ScanRecords(benchmark::State& state) {
    const std::string table = Files().Table(static_cast<int>(state.range(0)));
    if (table.empty()) return state.SkipWithError("cannot write the table");
    int64_t records = 0;
    for (auto _ : state) {
        TDbfTable t(table);
        t.Open();
        // The count runs on across iterations, matching what Finish expects.
        for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) ++records;
        t.Close();
    }
    Finish(state, table, records);
}

void BM_ScanGetField(benchmark::State& state) {
    const std::string table = Files().Table(static_cast<int>(state.range(0)));
    if (table.empty()) return state.SkipWithError("cannot write the table");
    int64_t records = 0;
    for (auto _ : state) {
        TDbfTable t(table);
        t.Open();
        size_t bytes = 0;
        for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) {
            // Each field is resolved by its name on every record; this per-record lookup is the
            // cost set against BM_ScanFieldValue.
            for (const DbfField& f : BoardsFields()) bytes += t.GetField(f.name).size();
            ++records;
        }
        t.Close();
        benchmark::DoNotOptimize(bytes);
    }
    Finish(state, table, records);
}

void BM_ScanFieldValue(benchmark::State& state) {
    const std::string table = Files().Table(static_cast<int>(state.range(0)));
    if (table.empty()) return state.SkipWithError("cannot write the table");
    int64_t records = 0;
    for (auto _ : state) {
        TDbfTable t(table);
        t.Open();
        std::vector<TDbfTable::FieldRef> refs;
        // Each field is resolved once after Open and reused for every record of that pass.
        for (const DbfField& f : BoardsFields()) refs.push_back(t.Lookup(f.name));
        size_t bytes = 0;
        for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) {
            for (const TDbfTable::FieldRef& ref : refs) bytes += t.FieldValue(ref).size();
            ++records;
        }
        t.Close();
        benchmark::DoNotOptimize(bytes);
    }
    Finish(state, table, records);
}

// The boards of one area, as the area chooser loads them: every record is
// read, the matches' names are taken.
void BM_LocateArea(benchmark::State& state) {
    const std::string table = Files().Table(static_cast<int>(state.range(0)));
    if (table.empty()) return state.SkipWithError("cannot write the table");
    int64_t records = 0;
    for (auto _ : state) {
        TDbfTable t(table);
        t.Open();
        size_t found = 0;
        // "021" is one of the eight area codes drawn, so roughly an eighth of the records match.
        for (bool hit = t.Locate("AREA_C", "021"); hit; hit = t.LocateNext("AREA_C", "021")) {
            found += t.GetField("NAME").size();
        }
        // RecCount is counted rather than the matches, because every record is read; this keeps
        // the item rate comparable with the full scans.
        records += t.RecCount;
        t.Close();
        benchmark::DoNotOptimize(found);
    }
    Finish(state, table, records);
}

// Each size's table is written on its first use, before that benchmark's timed loop starts.
BENCHMARK(BM_ScanRecords)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanGetField)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFieldValue)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateArea)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
