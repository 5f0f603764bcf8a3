// The dBASE III reader on any bytes: open, walk every record reading every
// field, jump about, search; then the board store, which reads the same file
// as bbs.dbf on two threads and orders its rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/board_store.h"
#include "table/dbf_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratch("t.dbf", data, size);
    TDbfTable table(path);
    table.Open();
    if (!table.IsOpen) return 0;

    // A damaged header may promise millions of rows in a few bytes; a few
    // hundred show every way a walk can go.
    constexpr int kMostRows = 300;
    std::string firstField = table.FieldName(1);
    int rows = 0;
    for (table.First(); table.Status == dbOk && table.RecNo <= table.RecCount && rows < kMostRows;
         table.Next(), ++rows) {
        for (uint16_t k = 0; k <= table.FieldCount + 1; ++k) {
            const std::string name = table.FieldName(k);
            (void)table.GetField(name);
            (void)table.FieldValue(table.FieldAt(k));
            (void)table.FieldStartsWith(name, "A");
        }
    }
    const int32_t pastEnd = table.RecCount < INT32_MAX ? table.RecCount + 1 : INT32_MIN;
    for (int32_t n : {0, 1, -1, table.RecCount, pastEnd, INT32_MAX, INT32_MIN}) {
        table.GoTo(n);
        (void)table.GetField(firstField);
    }
    const TDbfTable::FieldRef ref = table.Lookup(firstField);
    (void)table.FieldValue(ref);
    (void)table.GetField("NO SUCH FIELD");

    table.First();
    const std::string wanted = table.GetField(firstField).substr(0, 3);
    int found = 0;
    for (bool hit = table.Locate(firstField, wanted); hit && found < kMostRows;
         hit = table.LocateNext(firstField, wanted)) {
        ++found;
    }
    table.Close();

    const bool withOrder = size > 0 && (data[size - 1] & 1) != 0;
    if (auto store = TBoardStore::Load(path, {}, withOrder)) {
        const uint32_t count = store->RowCount();
        std::vector<uint32_t> rows;
        for (uint32_t r = 0; r < count; ++r) {
            (void)store->Row(r).NAME.view();
            rows.push_back(r);
        }
        const auto order = store->Alphabetical();
        if (order->size() > count) __builtin_trap();
        for (uint32_t r : *order) {
            if (r >= count) __builtin_trap();
        }
        (void)store->FirstOfEachName(rows);
        (void)store->AreaRows("");
        (void)store->AreaRows(count > 0 ? store->Row(0).AREA_C.view() : "1");
    }
    return 0;
}
