// A small issue in a temporary folder for the search tests: bbs.dbf rows with
// the fields a search reads, and bbs.txt records.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbfwrite/dbf_writer.h"
#include "model/bbs_record.h"
#include "model/data_dir.h"

namespace searchtest {

inline const std::vector<DbfField> kBoardFields = {
    {"NAME", 30},  {"NUMBER", 16}, {"AREA_C", 3}, {"BAUD", 4},      {"SPECIAL", 6},
    {"NETS", 5},   {"MAIL", 3},    {"SFWARE", 1}, {"SYSOP", 35},    {"FIDO", 10},
    {"ILINK", 10}, {"RSANET", 10}, {"HOURS", 11}, {"INDEX", 5, 'N'}};

// The coded fields of a board row.
struct Codes {
    std::string baud = "V3", special, nets, mail, sfware = "P";
};

inline DbfRow BoardRow(const std::string& name, const std::string& sysop = "",
                       const std::string& index = "0", const Codes& c = {},
                       const std::string& number = "(011) 555-0100", bool deleted = false) {
    return {{name, number, "011", c.baud, c.special, c.nets, c.mail, c.sfware, sysop, "", "", "",
             "24 Hours", index},
            deleted};
}

inline TBbsRecord Board(std::string_view name, std::string_view sysop = "", int16_t index = 0) {
    TBbsRecord b;
    b.NAME = name;
    b.SYSOP = sysop;
    b.INDEX = index;
    return b;
}

// A data folder of its own, which DataDir names while the test runs.
class SearchIssue : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/search_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        DataDir = dir_;
    }
    void TearDown() override {
        DataDir.clear();
        std::filesystem::remove_all(dir_);
    }

    void WriteBoards(const std::vector<DbfRow>& rows) {
        ASSERT_TRUE(WriteDbf(dir_ + "bbs.dbf", kBoardFields, rows));
    }
    // Records of exactly 70 bytes, each the text blank-filled; `tail` bytes
    // more make the file end inside a record.
    void WriteBlurbs(const std::vector<std::string>& records, const std::string& tail = "") {
        std::ofstream out(dir_ + "bbs.txt", std::ios::binary);
        for (const auto& r : records) out << FixWidth(r, 70);
        out << tail;
    }
    std::string BlurbPath() const { return dir_ + "bbs.txt"; }

    std::string dir_;
};

}  // namespace searchtest
