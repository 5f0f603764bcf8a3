// A generated issue of a million boards for the benchmarks that run the
// program's own code on it: written once per run into a temporary folder,
// which DataDir then names, and removed at exit.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mkissue/synthetic.h"
#include "model/data_dir.h"

constexpr uint32_t kBenchBoards = 1000000;

class BenchIssue {
  public:
    explicit BenchIssue(const char* program) {
        namespace fs = std::filesystem;
        std::string pattern = fs::temp_directory_path().string() + "/" + program + "_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir_ = pattern + "/";
        std::string error;
        if (!WriteSyntheticIssue(dir_, kBenchBoards, error)) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            std::abort();
        }
        DataDir = dir_;
    }
    ~BenchIssue() { std::filesystem::remove_all(dir_); }
    BenchIssue(const BenchIssue&) = delete;
    BenchIssue& operator=(const BenchIssue&) = delete;

  private:
    std::string dir_;
};
