// Every export test runs in a fresh temporary working directory, exporting
// boards of an issue in a data directory of its own that holds a small
// areas.dbf.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/export.h"
#include "support/data_dir_test.h"
#include "support/test_support.h"

namespace exporttest {

namespace fs = std::filesystem;

struct Area {
    std::string code, desc, narr, fido;
    bool deleted = false;
};

// Row 1 is deleted, so the first live row is Johannesburg; DESC, NARR and FIDO
// are wider than the export columns so that cutting shows.
inline const Area kDeleted{"01", "Deleted area", "Never shown", "9:9/9", true};
inline const Area kJohannesburg{"011", "Johannesburg", "Witwatersrand", "5:7106/0"};
inline const Area kCapeTown{"021", "Cape Town", "Western Cape Peninsula", "5:7101/0"};
inline const Area kDurban{"031", "Durban", "Natal Coast", "5:7104/0"};
inline const Area kLongArea{"041", "Port Elizabeth East", "Eastern Cape and the Garden Route",
                            "5:7102/100"};

inline std::vector<Area> FixtureAreas() {
    return {kDeleted, kJohannesburg, kCapeTown, kDurban, kLongArea};
}

// An areas.dbf whose DESC and NARR are wider than the issue's, so that values
// longer than the export columns reach the writers.
inline bool WriteAreas(const std::string& path, const std::vector<Area>& areas) {
    std::vector<DbfField> fields = AreasFields();
    fields[1].length = 20;  // DESC
    fields[2].length = 40;  // NARR
    std::vector<DbfRow> rows;
    for (const Area& a : areas) rows.push_back({{a.code, a.desc, a.narr, a.fido}, a.deleted});
    return WriteDbf(path, fields, rows);
}

struct Board {
    std::string name, number, area, sysop;
    std::string fido = "";
    std::string baud = "", special = "", mail = "", sfware = "";
};

inline TBoardList MakeList(const std::vector<Board>& boards) {
    TBoardList list;
    for (const Board& b : boards) {
        auto r = std::make_unique<TBbsRecord>();
        r->NAME = b.name;
        r->NUMBER = b.number;
        r->AREA_C = b.area;
        r->SYSOP = b.sysop;
        r->FIDO = b.fido;
        r->BAUD = b.baud;
        r->SPECIAL = b.special;
        r->MAIL = b.mail;
        r->SFWARE = b.sfware;
        list.push_back(std::move(r));
    }
    return list;
}

// The text cut to w characters or blank-filled up to w, as every column is.
inline std::string Pad(std::string_view s, std::size_t w) {
    std::string out(s.substr(0, w));
    out.resize(w, ' ');
    return out;
}

inline std::string Rep(char c, std::size_t n) {
    return std::string(n, c);
}

// The lines of a file, each without its CR LF; fails the test when a line
// lacks its CR LF.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF: " << text.substr(at);
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

class ExportTest : public bbstest::IssueDirsTest {
  protected:
    void SetUp() override {
        IssueDirsTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WriteAreas((data_ / "areas.dbf").string(), FixtureAreas()));
    }

    std::string Out(const char* name) const { return bbstest::ReadFile((work_ / name).string()); }

    // The export of the boards from this test's issue.
    std::optional<TExportOutcome> Export(TExportFormat command, TBoardView boards,
                                         const TExportOptions& options = {}) const {
        return ExportList(command, boards, issue_, options);
    }

    const fs::path work_ = dirs_.Work(), data_ = dirs_.Data();
};

}  // namespace exporttest
