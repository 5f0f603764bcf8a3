// The floor the first Alt-L is held to, as a program: read bbs.dbf, take the
// live rows' names, sort them as strings and drop the repeats; prints how
// many names are left. scripts/bench.sh times it beside the real program.
//
//   reference_names TABLE
#include <cstdio>

#include "../reference_names.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: reference_names TABLE\n");
        return 2;
    }
    const auto names = ReferenceNames(argv[1]);
    if (!names) {
        std::fprintf(stderr, "reference_names: %s cannot be opened\n", argv[1]);
        return 1;
    }
    std::printf("%zu\n", names->size());
    return 0;
}
