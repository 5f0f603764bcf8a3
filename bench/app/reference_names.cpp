// The floor the first Alt-L is held to, as a program: read bbs.dbf, take the
// live rows' names, sort them as strings and drop the repeats; prints how
// many names are left. scripts/bench.sh times it beside the real program.
//
//   reference_names TABLE
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "table/dbf_table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: reference_names TABLE\n");
        return 2;
    }
    std::vector<std::string> names;
    TDbfTable t(argv[1]);
    t.Open();
    if (t.Status != dbOk) {
        std::fprintf(stderr, "reference_names: %s cannot be opened\n", argv[1]);
        return 1;
    }
    const TDbfTable::FieldRef name = t.Lookup("NAME");
    for (t.First(); t.Status == dbOk; t.Next()) names.emplace_back(t.FieldValue(name));
    t.Close();
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::printf("%zu\n", names.size());
    return 0;
}
