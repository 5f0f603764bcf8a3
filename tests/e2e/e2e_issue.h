// A copy of the built program with the bundled sample issue beside it, in a
// temporary folder, for runs in a real terminal.
#pragma once

#include <filesystem>
#include <string>

#include "support/test_support.h"

#ifndef BBSVIEW_BIN_DIR
#error "BBSVIEW_BIN_DIR must name the folder of the built program and sample issue"
#endif
#ifndef BBSVIEW_MODULE_DIR
#error "BBSVIEW_MODULE_DIR must name the folder of the shipped modules"
#endif

class SampleIssueCopy {
  public:
    SampleIssueCopy() {
        namespace fs = std::filesystem;
        if (!dir_.Ok()) return;
        const fs::path bin(BBSVIEW_BIN_DIR);
        for (const char* name : {"bbsview", "areas.dbf", "bbs.dbf", "control.dbf", "bbs.txt",
                                 "special.inx", "special.txt"})
            fs::copy_file(bin / name, dir_ / name);
        // The shipped modules as the issue's own: the copied program finds
        // no installed ones beside it.
        for (const auto& entry : fs::directory_iterator(BBSVIEW_MODULE_DIR))
            if (entry.path().extension() == ".bin")
                fs::copy_file(entry.path(), dir_ / entry.path().filename().string());
    }

    bool Ok() const { return dir_.Ok(); }
    // The folder, with its trailing '/'.
    const std::string& Dir() const { return dir_.Path(); }
    std::string Program() const { return dir_ / "bbsview"; }

  private:
    bbstest::TempDir dir_;
};
