#include "export/module/local_number.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* number;
    const char* code;
    const char* expected;
};

TEST(LocalNumber, BlanksOnlyTheUsersOwnBracketedCode) {
    const Case cases[] = {
        {"(011)555-1234", "011", "     555-1234"},  // own code: five blanks, same length
        {"(012)555-1234", "011", "(012)555-1234"},  // another area keeps its code
        {"555-1234", "011", "555-1234"},            // no brackets
        {"011)555(1234", "011", "011)555(1234"},    // ")" before "("
        {"(011555-1234", "011", "(011555-1234"},    // no ")"
        {"(01)555-1234", "011", "(01)555-1234"},    // the code must match exactly
        {"(0111)55-1234", "011", "(0111)55-1234"},
        {"()555-1234", "", "  555-1234"},        // empty code: "()" becomes two blanks
        {"(011)555-1234", "", "(011)555-1234"},  // empty code leaves other numbers alone
        {"555-1234", "", "555-1234"},
        {"1-(011)-555", "011", "1-     -555"},    // the brackets need not lead
        {"(011)(011)55", "011", "     (011)55"},  // only the first pair counts
        {"(011)55)5(011)", "011", "     55)5(011)"},
        {"", "011", ""},
        // At most 20 characters are looked at.
        {"(011)5555555555555555555", "011", "     555555555555555"},
        {"12345678901234567890(011)", "011", "12345678901234567890"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalNumber(c.number, c.code), c.expected)
            << "number \"" << c.number << "\" code \"" << c.code << "\"";
    }
}

}  // namespace
