// GoogleTest fixtures for tests of the program's own code that read an issue
// from a temporary directory: issue_ is that directory's issue, handed to
// what the test runs. A test that includes this links bbs_model (TIssue) and
// GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/issue.h"
#include "support/test_support.h"

namespace bbstest {

// The issue in dir_, a fresh directory of its own.
class DataDirTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(temp_.Ok()); }

    TempDir temp_;
    const std::string dir_ = temp_.Path();
    const TIssue issue_{dir_};
};

// The issue in dirs_.Data(); the working directory, where exports land, is
// dirs_.Work() beside it.
class IssueDirsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dirs_.Ok()); }

    IssueDirs dirs_;
    const TIssue issue_{dirs_.Data()};
};

}  // namespace bbstest
