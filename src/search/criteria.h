// The five criteria searches: a board matches when its coded field holds the
// code of at least one checked entry of the command's code table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/search_kind.h"
#include "model/bbs_record.h"
#include "model/code_tables.h"
#include "search/search_engine.h"

// A board test of the criteria searches: bit i of the choice is entry i of the
// code table. Checked entries combine by "or"; nothing checked matches nothing.
using TBbsTest = bool (*)(uint16_t choice, const TBbsRecord& board);

// BAUD equals a checked modem code exactly.
bool ModemMatches(uint16_t choice, const TBbsRecord& board);
// SFWARE equals a checked software code (an empty SFWARE matches nothing).
bool SoftwareMatches(uint16_t choice, const TBbsRecord& board);
// A character of NETS, MAIL or SPECIAL equals a checked code.
bool NetworkMatches(uint16_t choice, const TBbsRecord& board);
bool MailMatches(uint16_t choice, const TBbsRecord& board);
bool FeatureMatches(uint16_t choice, const TBbsRecord& board);

// The criteria search itself: the test above with the choice's codes
// gathered once, over every candidate.
using TCriteriaSearch = TSearchEnd (*)(uint16_t choice, TCodeTable table, TCandidates& candidates,
                                       std::optional<TBbsCollection>& result);

// What one criteria search offers and tests.
struct TCriteria {
    TSearchKind kind;
    TCodeTable table;
    int rows;  // the dialog's rows argument: one less than the entries
    TBbsTest test;
    uint16_t columns;  // the board field the test reads (bcBaud ...)
    TCriteriaSearch search;
};

// The criteria of a kind; null for the keyword search.
const TCriteria* CriteriaFor(TSearchKind kind);

// The check boxes' texts, the entries' names in table order, and the longest.
struct TCriteriaItems {
    std::vector<std::string> names;
    int longest = 0;
};
TCriteriaItems BuildCriteriaItems(TCodeTable table);

// The dialog's choice for entries named by code or by name, as a script
// names them: codes exactly as the table has them, names in any letter case
// (ASCII letters). The first item that is neither, in `wrong`, gives
// nothing. No item gives nothing too.
std::optional<uint16_t> ChoiceOf(TCodeTable table, const std::vector<std::string>& items,
                                 std::string* wrong = nullptr);

// Runs a criteria command's test with the choice over the candidates, as the
// dialog's search does once it is accepted: the same boards as CollectMatches
// with `test`, the whole table's rows tested on two cores.
TSearchEnd SearchCriteria(const TCriteria& criteria, uint16_t choice, TCandidates& candidates,
                          std::optional<TBbsCollection>& result);
