// A small issue in a temporary folder for the search tests: bbs.dbf rows with
// the fields a search reads, and bbs.txt records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/bbs_record.h"
#include "support/data_dir_test.h"
#include "support/test_support.h"

namespace searchtest {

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

// A data folder of its own, whose issue is issue_.
class SearchIssue : public bbstest::DataDirTest {
  protected:
    void WriteBoards(const std::vector<DbfRow>& rows) {
        ASSERT_TRUE(bbstest::WriteBoards(dir_ + "bbs.dbf", rows));
    }
    // Records of exactly 70 bytes, each the text blank-filled; `tail` bytes
    // more make the file end inside a record.
    void WriteBlurbs(const std::vector<std::string>& records, const std::string& tail = "") {
        ASSERT_TRUE(bbstest::WriteBlurbs(BlurbPath(), records));
        std::ofstream(BlurbPath(), std::ios::binary | std::ios::app) << tail;
    }
    std::string BlurbPath() const { return dir_ + "bbs.txt"; }
};

}  // namespace searchtest
