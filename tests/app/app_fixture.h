// A temporary issue of the list and the application on the headless screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/bbs_app.h"
#include "support/data_dir_test.h"
#include "support/test_support.h"
#include "ui/headless/headless_backend.h"

namespace apptest {

// A board row from the columns that matter to most tests.
inline DbfRow Board(std::string name, std::string area, std::string sysop = "",
                    std::string fido = "", std::string index = "0") {
    return {{std::move(name), "(011) 555-0100", std::move(area), "V3", "", "F", "Q", "P",
             std::move(sysop), std::move(fido), "", "", "24 hours", std::move(index)}};
}

// Data and working directories of their own, removed afterwards; issue_ is
// the data directory's issue and the working directory is the other one.
class IssueTest : public bbstest::IssueDirsTest {
  protected:
    void SetUp() override {
        IssueDirsTest::SetUp();
    }

    void WriteBoards(const std::vector<DbfRow>& rows) {
        ASSERT_TRUE(bbstest::WriteBoards(data_ + "bbs.dbf", rows));
    }
    void WriteAreas(const std::vector<DbfRow>& rows) {
        ASSERT_TRUE(bbstest::WriteAreas(data_ + "areas.dbf", rows));
    }
    void WriteControl(const std::string& month, const std::string& year, bool deleted = false) {
        ASSERT_TRUE(bbstest::WriteControl(data_ + "control.dbf", {{{month, year}, deleted}}));
    }

    // The application on a headless screen; the script is played by Run.
    void MakeApp(TFileError fileError = TFileError::None) {
        auto backend = std::make_unique<ui::HeadlessBackend>(80, 25);
        hb_ = backend.get();
        app_ = std::make_unique<TBbsApp>(std::move(backend), issue_, fileError);
    }

    const std::string data_ = dirs_.Data(), work_ = dirs_.Work();
    ui::HeadlessBackend* hb_ = nullptr;
    std::unique_ptr<TBbsApp> app_;
};

}  // namespace apptest
