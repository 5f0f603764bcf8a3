// The dBASE III reader on any bytes: open, walk every record reading every
// field, jump about, search; then the same file as bbs.dbf: its rows read
// from the record's bytes must be those the table reader gives field by
// field, and the board store reads it on two threads and orders its rows.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/board_store.h"
#include "model/store_reader.h"
#include "table/dbf_table.h"

namespace {

// One run of the store read both ways: where the fast read serves, it ends
// as the table reader's does, with the same rows to the spare bytes.
void ExpectSameRun(const std::string& path, int32_t first, int32_t last) {
    constexpr uint32_t kRoom = 300;
    std::vector<TBbsRecord> fast(kRoom);
    std::vector<TBbsRecord> byFields(kRoom);
    std::atomic<uint64_t> doneFast{0};
    std::atomic<uint64_t> doneByFields{0};
    TStoreRun a{first, last, fast.data(), kRoom, &doneFast};
    TStoreRun b{first, last, byFields.data(), kRoom, &doneByFields};
    if (!ReadRunFromBytes(path, a)) return;  // the table reader alone serves this file
    ReadRunByFields(path, b);
    if (a.opened != b.opened || a.loaded != b.loaded || a.complete != b.complete ||
        a.hasAreaColumn != b.hasAreaColumn || a.osError != b.osError)
        __builtin_trap();
    if (doneFast.load() != a.loaded || doneByFields.load() != b.loaded) __builtin_trap();
    for (uint32_t r = 0; r < a.loaded; ++r) {
        if (fast[r] != byFields[r]) __builtin_trap();
        if (std::memcmp(&fast[r], &byFields[r], sizeof(TBbsRecord)) != 0) __builtin_trap();
    }
}

}  // namespace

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
    for (table.First();
         table.Status == TDbfStatus::Ok && table.RecNo <= table.RecCount && rows < kMostRows;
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
    const uint32_t claimedCount = table.Shape().recordCount;
    table.Close();

    // Both halves as the store splits a table: the first from record 1, the
    // second from the middle on to the claimed end.
    const int32_t claimed = static_cast<int32_t>(std::min<uint32_t>(claimedCount, INT32_MAX));
    ExpectSameRun(path, 1, claimed / 2);
    ExpectSameRun(path, claimed / 2 + 1, claimed);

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
