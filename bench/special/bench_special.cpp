// The largest special list an index can name (65,535 lines, 5.3 MB): reading
// it in one request against a read per record, opening it with Alt-P and
// scrolling to its end, and saving it as plain text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/bbs_app.h"
#include "app/special/special_window_ui.h"
#include "../bench_data.h"
#include "special/special_list.h"
#include "support/test_support.h"
#include "ui/headless/headless_backend.h"

namespace {

constexpr uint16_t kLines = 65535;

// special.inx naming one list of every record of special.txt, written once
// for the whole run and removed at exit.
class Issue {
  public:
    Issue() {
        if (!dir_.Ok()) std::abort();
        std::string inx(kSpecialInxRecord, '\0');
        inx[0] = 7;
        inx.replace(1, 7, "Largest");
        inx[45] = static_cast<char>(kLines & 0xFF);
        inx[46] = static_cast<char>(kLines >> 8);
        std::string txt;
        txt.reserve(std::size_t{kLines} * kSpecialTxtRecord);
        for (uint32_t i = 0; i < kLines; ++i) {
            std::string r(kSpecialTxtRecord, '\0');
            const std::string text = "  line " + std::to_string(i) + " of the largest list";
            r[0] = static_cast<char>(text.size() + 1);
            r[1] = static_cast<char>(0x10 + i % 16);
            r.replace(2, text.size(), text);
            txt += r;
        }
        if (!bbstest::WriteFile(dir_ / "special.inx", inx) ||
            !bbstest::WriteFile(dir_ / "special.txt", txt))
            std::abort();
        BenchData() = TIssue(dir_.Path());
    }
    const std::string& Dir() const { return dir_.Path(); }

  private:
    bbstest::TempDir dir_;
};

const Issue& NeedIssue() {
    static Issue issue;
    return issue;
}

const TSpecialIndexEntry kEntry{"Largest", 0, kLines};

void BM_ReadLargestList(benchmark::State& state) {
    const std::string path = NeedIssue().Dir() + "special.txt";
    for (auto _ : state) {
        auto lines = ReadSpecialLines(path, kEntry);
        if (!lines || lines->size() != kLines) std::abort();
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadLargestList)->Unit(benchmark::kMillisecond);

// The comparison: one read request per record, as a record-at-a-time file
// of records would do it.
void BM_ReadLargestListPerRecord(benchmark::State& state) {
    const std::string path = NeedIssue().Dir() + "special.txt";
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::setvbuf(f, nullptr, _IONBF, 0);
        TSpecialLines lines;
        char record[kSpecialTxtRecord];
        for (uint32_t i = 0; i < kLines; ++i) {
            if (std::fread(record, 1, sizeof record, f) != sizeof record) std::abort();
            lines.push_back(DecodeLineRecord(record));
        }
        std::fclose(f);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadLargestListPerRecord)->Unit(benchmark::kMillisecond);

// Alt-P, Enter, End and Esc through the application's loop, every pass
// drawing the screen.
void BM_AltPToTheEnd(benchmark::State& state) {
    NeedIssue();
    for (auto _ : state) {
        auto backend = std::make_unique<ui::HeadlessBackend>(80, 25);
        ui::HeadlessBackend* hb = backend.get();
        TBbsApp app(std::move(backend), BenchData());
        hb->Alt('p').Key(ui::Key::Enter).Key(ui::Key::End).Key(ui::Key::Esc);
        app.Run();
    }
}
BENCHMARK(BM_AltPToTheEnd)->Unit(benchmark::kMillisecond);

void BM_WriteLargestList(benchmark::State& state) {
    const Issue& issue = NeedIssue();
    const auto lines = ReadSpecialLines(issue.Dir() + "special.txt", kEntry);
    if (!lines) std::abort();
    const std::string out = issue.Dir() + "spec.txt";
    for (auto _ : state) {
        if (!WriteSpecialText(out, *lines, BenchData())) std::abort();
    }
}
BENCHMARK(BM_WriteLargestList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
