// A copy of the built program with the bundled sample issue beside it, in a
// temporary folder, for runs in a real terminal.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#ifndef BBSVIEW_BIN_DIR
#error "BBSVIEW_BIN_DIR must name the folder of the built program and sample issue"
#endif

class SampleIssueCopy {
  public:
    SampleIssueCopy() {
        namespace fs = std::filesystem;
        std::string pattern = fs::temp_directory_path().string() + "/bbsview_e2e_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern + "/";
        const fs::path bin(BBSVIEW_BIN_DIR);
        for (const char* name : {"bbsview", "areas.dbf", "bbs.dbf", "control.dbf", "bbs.txt",
                                 "special.inx", "special.txt"})
            fs::copy_file(bin / name, dir_ + name);
        for (const auto& entry : fs::directory_iterator(bin))
            if (entry.path().extension() == ".bin")
                fs::copy_file(entry.path(), dir_ / entry.path().filename());
    }
    ~SampleIssueCopy() {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    SampleIssueCopy(const SampleIssueCopy&) = delete;
    SampleIssueCopy& operator=(const SampleIssueCopy&) = delete;

    bool Ok() const { return !dir_.empty(); }
    // The folder, with its trailing '/'.
    const std::string& Dir() const { return dir_; }
    std::string Program() const { return dir_ + "bbsview"; }

  private:
    std::string dir_;
};
