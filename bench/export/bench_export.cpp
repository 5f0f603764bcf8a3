// Exporting a 1,000,000-board list in each format, beside writing the same
// number of bytes from memory with one buffered write path.
//
// The list and its areas.dbf are generated once per run into a temporary
// directory, removed at exit; set BBSVIEW_BENCH_DIR to work there instead and
// keep the output files (for comparing with `cat` of a file of the same size).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/export.h"
#include "model/commands.h"
#include "../bench_data.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBoards = 1000000;
constexpr int kAreaCount = 20;

class Random {
  public:
    uint32_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33);
    }
    template <std::size_t N>
    const char* Pick(const char* const (&items)[N]) {
        return items[Next() % N];
    }

  private:
    uint64_t state_ = 7;
};

const char* const kWords[] = {"Golden", "Dragon", "Night", "Owl",    "Modem",  "Castle", "Byte",
                              "Lair",   "Cape",   "Point", "Shadow", "Valley", "Star",   "Link"};
const char* const kFirst[] = {"John", "Mary", "Piet", "Susan", "Andre", "Thabo", "Linda", "Koos"};
const char* const kLast[] = {"Smith", "van der Merwe", "Naidoo", "Botha", "Jacobs", "Nkosi"};
const char* const kBauds[] = {"V32B", "V32", "2400", "HST", "V34", "DUAL"};

std::string AreaCode(int a) {
    return std::to_string(11 + a * 10);  // "11", "21", ... "201": up to 3 digits
}

struct Setup {
    std::optional<bbstest::TempDir> temp;  // removed at exit; none with BBSVIEW_BENCH_DIR
    fs::path root;
    TBoardList runs;         // boards grouped by area, as a table in area order
    TBoardList interleaved;  // the area changes at nearly every board, as in name order

    Setup() {
        if (const char* dir = std::getenv("BBSVIEW_BENCH_DIR")) {
            root = dir;
            fs::create_directories(root);
        } else {
            temp.emplace();
            if (!temp->Ok()) std::abort();
            root = temp->Path();
        }
        fs::create_directories(root / "data");
        fs::create_directories(root / "work");
        BenchData() = TIssue((root / "data").string() + "/");
        fs::current_path(root / "work");

        std::vector<DbfRow> areas;
        for (int a = 0; a < kAreaCount; ++a) {
            areas.push_back(
                {{AreaCode(a), "Area " + std::to_string(a),
                  "Narrative of area " + std::to_string(a), "5:71" + std::to_string(a) + "/0"}});
        }
        if (!bbstest::WriteAreas((root / "data" / "areas.dbf").string(), areas)) std::abort();

        Random rnd;
        for (int i = 0; i < kBoards; ++i) {
            auto b = std::make_unique<TBbsRecord>();
            const int area = i / (kBoards / kAreaCount);
            b->NAME = std::string(rnd.Pick(kWords)) + " " + rnd.Pick(kWords) + " BBS " +
                      std::to_string(i);
            b->AREA_C = AreaCode(area);
            b->NUMBER = "(0" + AreaCode(area) + ") " + std::to_string(100000 + rnd.Next() % 900000);
            b->BAUD = rnd.Pick(kBauds);
            b->SPECIAL = "ABD";
            b->MAIL = "QB";
            b->SFWARE = "M";
            b->SYSOP = std::string(rnd.Pick(kFirst)) + " " + rnd.Pick(kLast);
            if (rnd.Next() % 3 != 0)
                b->FIDO = "5:71" + std::to_string(area) + "/" + std::to_string(rnd.Next() % 1000);
            runs.push_back(std::move(b));
        }
        // A list of its own, allocated after the first as a second load would be.
        for (const auto& b : runs) {
            auto copy = std::make_unique<TBbsRecord>(*b);
            copy->AREA_C = AreaCode(static_cast<int>(rnd.Next() % kAreaCount));
            interleaved.push_back(std::move(copy));
        }
    }

    // Out of the working directory before it goes.
    ~Setup() {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
    }
};

Setup& Data() {
    static Setup setup;
    return setup;
}

void Export(benchmark::State& state, TExportFormat command, const char* file, bool interleaved) {
    Setup& d = Data();
    const TBoardList& list = interleaved ? d.interleaved : d.runs;
    for (auto _ : state) {
        const std::optional<TExportOutcome> outcome = ExportList(command, list, BenchData());
        if (!outcome || outcome->Failed()) {
            state.SkipWithError("export failed");
            return;
        }
    }
    const auto bytes = static_cast<int64_t>(fs::file_size(d.root / "work" / file));
    state.SetBytesProcessed(bytes * static_cast<int64_t>(state.iterations()));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

// The floor: the very bytes of a format's file, written from memory through
// 256 KiB write(2) calls into a new file.
void OneBufferedWrite(benchmark::State& state, TExportFormat command, const char* file) {
    Setup& d = Data();
    if (const std::optional<TExportOutcome> outcome = ExportList(command, d.runs, BenchData());
        !outcome || outcome->Failed())
        std::abort();
    const std::string text = bbstest::ReadFile((d.root / "work" / file).string());
    constexpr std::size_t kChunk = std::size_t{256} << 10;
    for (auto _ : state) {
        const int fd = ::open("plain.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) std::abort();
        for (std::size_t at = 0; at < text.size(); at += kChunk) {
            const std::size_t n = std::min(kChunk, text.size() - at);
            if (::write(fd, text.data() + at, n) != static_cast<ssize_t>(n)) std::abort();
        }
        if (::close(fd) != 0) std::abort();
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) *
                            static_cast<int64_t>(state.iterations()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

}  // namespace

BENCHMARK_CAPTURE(Export, Ascii, TExportFormat::Ascii, "VANO-ASC.TXT", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(OneBufferedWrite, Ascii, TExportFormat::Ascii, "VANO-ASC.TXT")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Export, Ansi, TExportFormat::Ansi, "VANO-ANS.ANS", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(OneBufferedWrite, Ansi, TExportFormat::Ansi, "VANO-ANS.ANS")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Export, Csv, TExportFormat::Csv, "VANO-ASC.CSV", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(OneBufferedWrite, Csv, TExportFormat::Csv, "VANO-ASC.CSV")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Export, Bluewave, TExportFormat::Bluewave, "VANO-NAM.BW", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(OneBufferedWrite, Bluewave, TExportFormat::Bluewave, "VANO-NAM.BW")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// A heading at nearly every board, as an alphabetic list gives.
BENCHMARK_CAPTURE(Export, AsciiAreaChangesEveryBoard, TExportFormat::Ascii, "VANO-ASC.TXT", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Export, AnsiAreaChangesEveryBoard, TExportFormat::Ansi, "VANO-ANS.ANS", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
