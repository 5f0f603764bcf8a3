// A generated issue (a million boards unless told) for the benchmarks that run the
// program's own code on it: written once per run into a temporary folder,
// which BenchData() then is, and removed at exit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mkissue/synthetic.h"
#include "bench_data.h"
#include "support/test_support.h"

constexpr uint32_t kBenchBoards = 1000000;

class BenchIssue {
  public:
    explicit BenchIssue(const char* program, uint32_t boards = kBenchBoards) {
        std::string error;
        if (!dir_.Ok()) std::abort();
        if (!WriteSyntheticIssue(dir_.Path(), boards, error)) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            std::abort();
        }
        BenchData() = TIssue(dir_.Path());
    }

  private:
    bbstest::TempDir dir_;
};
