// The floor the first Alt-L is held to: read bbs.dbf with the table reader,
// take the live rows' names, sort them as strings and drop the repeats. One
// definition for the in-process benchmarks and the program timed from
// outside.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "table/dbf_table.h"

// The names, or nothing when the table cannot be opened.
inline std::optional<std::vector<std::string>> ReferenceNames(const std::string& table) {
    std::vector<std::string> names;
    TDbfTable t(table);
    t.Open();
    if (t.Status != TDbfStatus::Ok) return std::nullopt;
    const TDbfTable::FieldRef name = t.Lookup("NAME");
    for (t.First(); t.Status == TDbfStatus::Ok; t.Next()) names.emplace_back(t.FieldValue(name));
    t.Close();
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
