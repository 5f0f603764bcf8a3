// What the "Export" box costs a whole-table export of a million boards: each
// built-in format written through the export alone, and through the program's
// export with its progress box on the headless screen (shown after 0.3 s,
// redrawn a few times a second, the keys read without waiting). Run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving to
// compare medians. On a busy machine the medians vary by more than the box
// costs, so a third run per format measures the time spent inside the
// progress function itself (hook_pct: its share of the export's time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "../synthetic_issue.h"
#include "app/bbs_app.h"
#include "app/board_lists.h"
#include "app/export_scope.h"
#include "export/export.h"
#include "model/commands.h"
#include "support/test_support.h"
#include "ui/headless/headless_backend.h"
#include "widgets/progress.h"

namespace {

struct Whole {
    BenchIssue issue{"bench_export_progress"};
    bbstest::TempDir work;
    std::optional<TTableRows> all;
    TBoardView boards;
    std::unique_ptr<TBbsApp> app;

    Whole() {
        all = LoadAllBoards(BenchData());
        if (!all || !work.Ok()) std::abort();
        boards = *all;
        std::filesystem::current_path(work.Path());
        app = std::make_unique<TBbsApp>(std::make_unique<ui::HeadlessBackend>(80, 25), BenchData());
    }
};

Whole& Data() {
    static Whole w;
    return w;
}

void Export(benchmark::State& state, TExportFormat command, bool withProgress) {
    Whole& w = Data();
    for (auto _ : state) {
        const std::optional<TExportOutcome> outcome =
            withProgress ? RunExport(w.app->Context(), command, w.boards) : ExportList(command, w.boards, BenchData());
        if (!outcome || outcome->End != TExportEnd::Written) {
            state.SkipWithError("export failed");
            return;
        }
    }
    state.counters["boards"] = static_cast<double>(w.boards.size());
}

// The progress function as the program's export builds it, with a clock
// around each call.
void HookShare(benchmark::State& state, TExportFormat command) {
    using Clock = std::chrono::steady_clock;
    Whole& w = Data();
    Clock::duration inHook{}, total{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        TProgress progress(*w.app, "Export", w.boards.size(), "Stop the export?");
        TExportOptions options;
        options.Progress = [&](std::size_t done) {
            const Clock::time_point t = Clock::now();
            progress.Update(done);
            const bool go = !progress.StopRequested();
            inHook += Clock::now() - t;
            return go;
        };
        const std::optional<TExportOutcome> outcome = ExportList(command, w.boards, BenchData(), options);
        total += Clock::now() - start;
        if (!outcome || outcome->End != TExportEnd::Written) {
            state.SkipWithError("export failed");
            return;
        }
    }
    state.counters["hook_pct"] = 100.0 * std::chrono::duration<double>(inHook).count() /
                                 std::chrono::duration<double>(total).count();
}

struct Format {
    const char* name;
    TExportFormat command;
};
constexpr Format kFormats[] = {
    {"Csv", TExportFormat::Csv},
    {"Ascii", TExportFormat::Ascii},
    {"Ansi", TExportFormat::Ansi},
    {"Bluewave", TExportFormat::Bluewave},
};

}  // namespace

int main(int argc, char** argv) {
    for (const Format& f : kFormats) {
        for (const bool withProgress : {false, true}) {
            const std::string name =
                std::string("Export/") + f.name + (withProgress ? "WithProgress" : "");
            benchmark::RegisterBenchmark(name.c_str(), Export, f.command, withProgress)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark((std::string("HookShare/") + f.name).c_str(), HookShare,
                                     f.command)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
