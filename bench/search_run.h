// One search over the whole table or a list, as the benchmarks time it.
#pragma once

#include <cstddef>
#include <optional>

#include "bench_data.h"
#include "search/criteria.h"
#include "search/search_engine.h"

// The boards found, or nothing when bbs.dbf cannot be opened. The result is
// left in the slot, for the caller to drop outside the time it takes.
template <typename Test>
std::optional<std::size_t> SearchOnce(const TBbsCollection* source, uint16_t columns, Test& test,
                                     std::optional<TBbsCollection>& result) {
    TCandidates candidates(source, BenchData());
    if (!candidates.Open()) return std::nullopt;
    const TSearchEnd end = CollectMatches(result, candidates, columns, test);
    return end == TSearchEnd::Found ? result->Count() : 0;
}

// A criteria search over the whole table or a list, as the dialog runs it.
inline std::optional<std::size_t> SearchCriteriaOnce(const TBbsCollection* source,
                                                     const TCriteria& criteria, uint16_t choice,
                                                     std::optional<TBbsCollection>& result) {
    TCandidates candidates(source, BenchData());
    if (!candidates.Open()) return std::nullopt;
    const TSearchEnd end = SearchCriteria(criteria, choice, candidates, result);
    return end == TSearchEnd::Found ? result->Count() : 0;
}
