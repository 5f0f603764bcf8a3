// A pair of small issues that holds every way a board can differ from one
// month to the next, shared by the comparison's tests and the command line's.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

namespace changes_fixture {

using bbstest::Board;
using bbstest::Row;

// Blurb records: 0-4 the block INDEX 0 names, then blurbs of five lines.
inline std::vector<std::string> Blurbs(const std::vector<std::vector<std::string>>& blurbs) {
    std::vector<std::string> records(5);
    for (const auto& lines : blurbs) {
        for (std::size_t k = 0; k < 5; ++k) records.push_back(k < lines.size() ? lines[k] : "");
    }
    return records;
}

inline bbstest::Issue Earlier() {
    bbstest::Issue issue;
    issue.control = {Row(bbstest::Control{"5", "1994"})};
    issue.boards = {
        Row(Board{.name = "Alpha BBS", .number = "(011) 555-1000", .hours = "24hrs"}),
        Row(Board{.name = "Bravo", .number = "(011) 555-2000", .hours = "24hrs"}),
        Row(Board{.name = "Charlie", .number = "(011) 555-3000"}),
        Row(Board{.name = "Delta", .number = "(011) 555-4000", .sysop = "Dee"}),
        // Two boards sharing a number: paired with the later two in table order.
        Row(Board{.name = "Echo One", .number = "555 5000"}),
        Row(Board{.name = "Echo Two", .number = "555 5000"}),
        Row(Board{.name = "Foxtrot", .number = "555-6000"}),
        // No digit in the number: paired by name alone, and moved as it
        // has one now.
        Row(Board{.name = "Golf", .number = "none"}),
        Row(Board{.name = "Hotel", .number = "555-8000", .index = "5"}),
        Row(Board{.name = "India", .number = "555-9000", .index = "10"}),
        Row(Board{.name = "Juliet", .number = "555-1100", .deleted = true}),
        // Gone, with the blurb that the later bbs.txt gives India.
        Row(Board{.name = "Kilo", .number = "555-1200", .index = "5"}),
    };
    issue.blurbs = Blurbs({{"Hotel's blurb", "second line"}, {"India's blurb", "old hours"}});
    return issue;
}

inline bbstest::Issue Later() {
    bbstest::Issue issue;
    issue.control = {Row(bbstest::Control{"6", "1994"})};
    issue.boards = {
        Row(Board{.name = "Lima", .number = "555-1300"}),
        Row(Board{.name = "Kilo", .number = "555-1200", .deleted = true}),
        Row(Board{.name = "Juliet", .number = "555-1100"}),
        Row(Board{.name = "India", .number = "555-9000", .index = "5"}),
        // Hotel's blurb stands elsewhere in bbs.txt, word for word.
        Row(Board{.name = "Hotel", .number = "555-8000", .index = "10"}),
        Row(Board{.name = " golf ", .number = "555-7000"}),
        // Foxtrot twice among the unpaired: neither is the earlier Foxtrot.
        Row(Board{.name = "Foxtrot", .number = "555-6001"}),
        Row(Board{.name = "FOXTROT", .number = "555-6002"}),
        Row(Board{.name = "Echo One", .number = "(555) 5000"}),
        Row(Board{.name = "Echo Two Renamed", .number = "555-5000"}),
        Row(Board{.name = "Delta", .number = "(011) 555-4001", .sysop = "Dee Dee"}),
        Row(Board{.name = "Bravo", .number = "(011) 555-2000", .hours = "18-06"}),
        Row(Board{.name = "Alpha BBS", .number = "(011) 555-1000", .hours = "24hrs"}),
    };
    issue.blurbs = Blurbs({{"India's blurb", "new hours   "}, {"Hotel's blurb", "second line  "}});
    return issue;
}

}  // namespace changes_fixture
