// What the "Export" box costs a whole-table export of a million boards: each
// built-in format written through the export alone, and through the program's
// export with its progress box on the headless screen (shown after 0.3 s,
// redrawn a few times a second, the keys read without waiting). Run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving to
// compare medians.
#include <benchmark/benchmark.h>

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

namespace {

struct Whole {
    BenchIssue issue{"bench_export_progress"};
    bbstest::TempDir work;
    TBoardList boards;
    std::unique_ptr<TBbsApp> app;

    Whole() {
        std::optional<TBoardList> all = LoadAllBoards();
        if (!all || !work.Ok()) std::abort();
        boards = std::move(*all);
        std::filesystem::current_path(work.Path());
        app = std::make_unique<TBbsApp>(std::make_unique<ui::HeadlessBackend>(80, 25), 0);
    }
};

Whole& Data() {
    static Whole w;
    return w;
}

void Export(benchmark::State& state, uint16_t command, bool withProgress) {
    Whole& w = Data();
    for (auto _ : state) {
        const bool reported =
            withProgress ? RunExport(command, w.boards) : ExportList(command, w.boards);
        if (!reported || ExportFailed || ExportStopped) {
            state.SkipWithError("export failed");
            return;
        }
    }
    state.counters["boards"] = static_cast<double>(w.boards.size());
}

struct Format {
    const char* name;
    uint16_t command;
};
constexpr Format kFormats[] = {
    {"Csv", cmExportCsv},
    {"Ascii", cmExportAscii},
    {"Ansi", cmExportAnsi},
    {"Bluewave", cmExportBluewave},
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
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
