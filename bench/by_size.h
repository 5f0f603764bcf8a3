// The benchmarks that show how a cost grows with the list: each step run at
// 100,000, 1,000,000 and 4,000,000 boards (or the sizes an environment
// variable lists, comma-separated), registered size by size so that each
// size's issue is made once.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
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
