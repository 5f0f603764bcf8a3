// A temporary issue of the list and the application on the headless screen.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/bbs_app.h"
#include "dbfwrite/dbf_writer.h"
#include "model/data_dir.h"
#include "ui/headless/headless_backend.h"

namespace apptest {

inline const std::vector<DbfField> kBoardFields = {
    {"NAME", 30},  {"NUMBER", 16}, {"AREA_C", 3}, {"BAUD", 4},      {"SPECIAL", 6},
    {"NETS", 5},   {"MAIL", 3},    {"SFWARE", 1}, {"SYSOP", 35},    {"FIDO", 10},
    {"ILINK", 10}, {"RSANET", 10}, {"HOURS", 11}, {"INDEX", 5, 'N'}};

// A board row from the columns that matter to most tests.
inline DbfRow Board(std::string name, std::string area, std::string sysop = "",
                    std::string fido = "", std::string index = "0") {
    return {{std::move(name), "(011) 555-0100", std::move(area), "V3", "", "F", "Q", "P",
             std::move(sysop), std::move(fido), "", "", "24 hours", std::move(index)}};
}

// Data and working directories of their own, removed afterwards; DataDir
// points at the data directory and the working directory is the other one.
class IssueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/bbsapp_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        data_ = root_ + "/data/";
        work_ = root_ + "/work/";
        std::filesystem::create_directories(data_);
        std::filesystem::create_directories(work_);
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(work_);
        DataDir = data_;
        OpenWindowCount = 0;
    }
    void TearDown() override {
        std::filesystem::current_path(oldCwd_);
        DataDir.clear();
        std::filesystem::remove_all(root_);
    }

    void WriteBoards(const std::vector<DbfRow>& rows) {
        ASSERT_TRUE(WriteDbf(data_ + "bbs.dbf", kBoardFields, rows));
    }
    void WriteAreas(const std::vector<DbfRow>& rows) {
        ASSERT_TRUE(WriteDbf(data_ + "areas.dbf",
                             {{"AREA_C", 3}, {"DESC", 15}, {"NARR", 30}, {"FIDO", 40}}, rows));
    }
    void WriteControl(const std::string& month, const std::string& year, bool deleted = false) {
        ASSERT_TRUE(WriteDbf(data_ + "control.dbf", {{"MONTH", 20}, {"YEAR", 20}},
                             {{{month, year}, deleted}}));
    }

    // The application on a headless screen; the script is played by Run.
    void MakeApp(uint16_t fileError = 0) {
        auto backend = std::make_unique<ui::HeadlessBackend>(80, 25);
        hb_ = backend.get();
        app_ = std::make_unique<TBbsApp>(std::move(backend), fileError);
    }

    std::string root_, data_, work_;
    std::filesystem::path oldCwd_;
    ui::HeadlessBackend* hb_ = nullptr;
    std::unique_ptr<TBbsApp> app_;
};

}  // namespace apptest
