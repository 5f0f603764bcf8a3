// The benchmarks that show how a cost grows with the list: each step run at
// 100,000, 1,000,000 and 4,000,000 boards (or the sizes an environment
// variable lists, comma-separated), registered size by size so that each
// size's issue is made once, with the peak memory each run adds.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using TSizedBenchmark = void (*)(benchmark::State&, uint32_t);

inline std::vector<uint32_t> BenchSizes(const char* variable) {
    std::vector<uint32_t> sizes;
    const char* given = std::getenv(variable);
    std::stringstream list(given != nullptr ? given : "100000,1000000,4000000");
    for (std::string item; std::getline(list, item, ',');) {
        if (!item.empty()) sizes.push_back(static_cast<uint32_t>(std::stoul(item)));
    }
    return sizes;
}

// "BM_<step>/<boards>", in milliseconds of real time, three runs (two from
// four million boards on).
inline void RegisterBySize(const char* variable,
                           std::initializer_list<std::pair<const char*, TSizedBenchmark>> steps) {
    for (const uint32_t n : BenchSizes(variable)) {
        for (const auto& [name, fn] : steps) {
            benchmark::RegisterBenchmark(
                (std::string("BM_") + name + "/" + std::to_string(n)).c_str(), fn, n)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(n >= 4000000 ? 2 : 3);
        }
    }
}

// A field of /proc/self/status, in kB.
inline long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string want = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(want, 0) == 0) return std::stol(line.substr(want.size()));
    }
    return 0;
}

// Peak memory of each iteration above the resident size before it (Linux
// resets the peak to the present size).
class TPeak {
  public:
    void Start() {
        std::ofstream("/proc/self/clear_refs") << "5";
        before_ = StatusKb("VmRSS");
    }
    void Stop() { added_ = std::max(added_, StatusKb("VmHWM") - before_); }
    // The most any iteration added, in MB and against the table's size.
    void Report(benchmark::State& state, double tableBytes) const {
        state.counters["added_MB"] = static_cast<double>(added_) / 1024;
        state.counters["table_MB"] = tableBytes / (1024 * 1024);
        state.counters["added_per_table"] = static_cast<double>(added_) * 1024 / tableBytes;
    }

  private:
    long before_ = 0;
    long added_ = 0;
};
