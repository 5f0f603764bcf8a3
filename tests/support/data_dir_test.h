// GoogleTest fixtures for tests of the program's own code: DataDir names a
// temporary directory while the test runs and has its old value back after.
// A test that includes this links bbs_model (DataDir) and GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/data_dir.h"
#include "support/test_support.h"

namespace bbstest {

// DataDir is dir_, a fresh directory of its own.
class DataDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.Ok());
        DataDir = dir_;
    }
    void TearDown() override { DataDir = before_; }

    TempDir temp_;
    const std::string dir_ = temp_.Path();

  private:
    const std::string before_ = DataDir;
};

// DataDir is dirs_.Data(); the working directory, where exports land, is
// dirs_.Work() beside it.
class IssueDirsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dirs_.Ok());
        DataDir = dirs_.Data();
    }
    void TearDown() override { DataDir = before_; }

    IssueDirs dirs_;

  private:
    const std::string before_ = DataDir;
};

}  // namespace bbstest
