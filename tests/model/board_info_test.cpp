/*
 * Checks ComposeBoardInfo, which turns one board record into the text lines that describe it, plus
 * a width and a row count. Each case in kCases names a few fields through Fields, Board copies
 * them into a TBbsRecord, and the result is compared line for line with texts typed out in full.
 * The cases step networks, mail doors and features from none up to full lists, with codes that
 * have no name shown as "not listed" or as a bare bullet. A last test checks that the first line's
 * width includes its trailing blanks.
 */
#include "model/board_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every field defaults to an empty text, so a case sets only the fields it tests with designated
// initializers and leaves the rest blank.
struct Fields {
    const char* name = "";
    const char* sysop = "";
    const char* number = "";
    const char* hours = "";
    const char* nets = "";
    const char* fido = "";
    const char* ilink = "";
    const char* rsanet = "";
    const char* sfware = "";
    const char* baud = "";
    const char* mail = "";
    const char* special = "";
};

// Copies the twelve texts into the record's fields of the same names; AREA_C and INDEX stay as a
// default TBbsRecord has them.
TBbsRecord Board(const Fields& f) {
    TBbsRecord b;
    b.NAME = f.name;
    b.SYSOP = f.sysop;
    b.NUMBER = f.number;
    b.HOURS = f.hours;
    b.NETS = f.nets;
    b.FIDO = f.fido;
    b.ILINK = f.ilink;
    b.RSANET = f.rsanet;
    b.SFWARE = f.sfware;
    b.BAUD = f.baud;
    b.MAIL = f.mail;
    b.SPECIAL = f.special;
    return b;
}

// width is the longest line as measured, e.g. 31 in the first case from "and can be reached at
// 555-1234." at 22 plus 9 characters; rows counts the lines but leaves out a features heading, so
// the six-features case has 11 lines and 10 rows.
struct Case {
    const char* what;
    Fields board;
    std::vector<std::string> lines;
    uint16_t width;
    int16_t rows;
};

// Expected texts are typed out in full; the blank runs that pad the first item
// of a pair to 30 columns are counted by hand.
const Case kCases[] = {
    {"no networks, mail doors or features",
     {.name = "Alpha", .number = "555-1234", .hours = "24 hours", .sfware = "X", .baud = "V3"},
     {"Alpha has no listed Sysop", "and can be reached at 555-1234.", "The board is open 24 hours.",
      "", "The BBS Software is Maximus,", "the modem type is CCITT V.32.", ""},
     31,
     7},

    {"three networks: a pair, then one alone; unlisted software and modem",
     {.name = "Beta BBS",
      .sysop = "Jan Smit",
      .number = "(021) 555-0101",
      .hours = "18:00-06:00",
      .nets = "FIR",
      .fido = "5:7101/1",
      .rsanet = "12/34",
      .sfware = "q",
      .baud = "V32"},
     {"Beta BBS is run by Jan Smit", "and can be reached at (021) 555-0101.",
      "The board is open 18:00-06:00.", "", "Available networks are :-",
      " * Fidonet (5:7101/1)          * ILink", " * RsaNET (12/34)", "",
      "The BBS Software is not listed,", "the modem type is not listed.", ""},
     38,
     11},

    {"Fidonet without an address; an unlisted network ends a row with its bullet",
     {.name = "Gamma",
      .sysop = "G",
      .number = "1",
      .hours = "",
      .nets = "FZ",
      .ilink = "IL-1",
      .sfware = "P",
      .baud = "24"},
     {"Gamma is run by G", "and can be reached at 1.", "The board is open .", "",
      "Available networks are :-", " * Fidonet                     * ", "",
      "The BBS Software is PCBoard,", "the modem type is Generic 2400.", ""},
     32,
     10},  // the row is 33 long; its trailing blank does not count

    {"one mail door",
     {.name = "D", .number = "2", .hours = "all", .sfware = "W", .baud = "HS", .mail = "B"},
     {"D has no listed Sysop", "and can be reached at 2.", "The board is open all.", "",
      "The BBS Software is Wildcat,", "the modem type is US Robotics HST.",
      "The mail door is Bluewave.", ""},
     34,
     8},

    {"two mail doors, the second unlisted",
     {.name = "E", .number = "3", .hours = "x", .sfware = "S", .baud = "DS", .mail = "Qx"},
     {"E has no listed Sysop", "and can be reached at 3.", "The board is open x.", "",
      "The BBS Software is RBBS,", "the modem type is USR Dual Standard.",
      "Mail doors are QWK and not listed.", ""},
     36,
     8},

    {"three mail doors: two blanks after the comma",
     {.name = "F", .number = "4", .hours = "y", .sfware = "E", .baud = "MN", .mail = "QOU"},
     {"F has no listed Sysop", "and can be reached at 4.", "The board is open y.", "",
      "The BBS Software is Ezcom,", "the modem type is 2400 MNP 5.",
      "Mail doors are QWK,  Silver Express and Megamail.", ""},
     49,
     8},

    {"six features: heading and three rows, the heading not counted",
     {.name = "H",
      .number = "5",
      .hours = "z",
      .sfware = "T",
      .baud = "SM",
      .special = "C\x9F*$TN"},
     {"H has no listed Sysop", "and can be reached at 5.", "The board is open z.", "",
      "The BBS Software is TBBS,", "the modem type is SpeedModem.", "", "Other features are :-",
      " * Online CD                   * Free BBS",
      " * Subs or Ratios BBS          * Subscription BBS",
      " * Overseas Tapes              * New BBS"},
     49,
     10},

    {"one feature alone on its row",
     {.name = "I", .number = "6", .hours = "w", .sfware = "A", .baud = "VB", .special = "%"},
     {"I has no listed Sysop", "and can be reached at 6.", "The board is open w.", "",
      "The BBS Software is Amiga,", "the modem type is CCITT V.32bis.", "", "Other features are :-",
      " * Adult GIFs"},
     32,
     8},

    {"unlisted feature after a listed one",
     {.name = "J", .number = "7", .hours = "v", .sfware = "I", .baud = "16", .special = "G?"},
     {"J has no listed Sysop", "and can be reached at 7.", "The board is open v.", "",
      "The BBS Software is Tri BBS,", "the modem type is HST DS 16.8.", "", "Other features are :-",
      " * Changed BBS                 * "},
     32,
     8},

    {"every list at its capacity: 17 lines, 16 rows",
     {.name = "Omega Point",
      .sysop = "Sam Sysop",
      .number = "+27 21 555 9999",
      .hours = "20:00-07:00",
      .nets = "RIF+?",
      .fido = "5:7102/33",
      .ilink = "123",
      .rsanet = "9/9",
      .sfware = "Y",
      .baud = "MN",
      .mail = "UQB",
      .special = "GNT%\x9F$"},
     {"Omega Point is run by Sam Sysop", "and can be reached at +27 21 555 9999.",
      "The board is open 20:00-07:00.", "", "Available networks are :-",
      " * RsaNET (9/9)                * ILink (123)",
      " * Fidonet (5:7102/33)         * CFCNet (Christian)", " * ", "",
      "The BBS Software is Premium Exe,", "the modem type is 2400 MNP 5.",
      "Mail doors are Megamail,  QWK and Bluewave.", "", "Other features are :-",
      " * Changed BBS                 * New BBS", " * Overseas Tapes              * Adult GIFs",
      " * Free BBS                    * Subscription BBS"},
     51,
     16},
};

// SCOPED_TRACE tags each failure with the case's text, since every case fails from these same
// three checks; a pair row such as the 49-column feature row is 30 padded columns plus " *
// Subscription BBS" at 19.
TEST(ComposeBoardInfo, Shapes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const TBoardInfo info = ComposeBoardInfo(Board(c.board));
        EXPECT_EQ(info.lines, c.lines);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.rows, c.rows);
    }
}

TEST(ComposeBoardInfo, WidthStartsAsTheWholeOperatorLine) {
    // Only lines after the first are measured without trailing blanks; the
    // first counts whole (a reader-loaded SYSOP never ends in blanks).
    const std::string sysop = "Op" + std::string(33, ' ');
    // Board leaves SYSOP empty, so it is set by hand to "Op" followed by 33 blanks.
    TBbsRecord b = Board({.name = "N", .number = "1", .hours = "2", .sfware = "P", .baud = "24"});
    b.SYSOP = sysop;
    const TBoardInfo info = ComposeBoardInfo(b);
    // ASSERT ends the test before lines[0] is read if no lines came back.
    ASSERT_FALSE(info.lines.empty());
    EXPECT_EQ(info.lines[0], "N is run by " + sysop);
    // "N is run by " is 12 characters, "Op" 2 and the blanks 33, giving 47, wider than every later
    // line such as "the modem type is Generic 2400." at 31.
    EXPECT_EQ(info.width, 47);
}

}  // namespace
