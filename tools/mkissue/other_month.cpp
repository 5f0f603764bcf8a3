#include "mkissue/other_month.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "dbfwrite/dbf_writer.h"
#include "dbfwrite/issue_tables.h"
#include "mkissue/issue.h"
#include "mkissue/random.h"
#include "table/dbf_table.h"

namespace {

// The digits of a number, as the comparison pairs boards by them.
std::string DigitsOf(std::string_view number) {
    std::string digits;
    for (const char c : number)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

bool ReadBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

constexpr const char* kHoursAfter[] = {"24 Hours", "18:00-06:00", "Weekends", "After hours"};
constexpr const char* kSysopsAfter[] = {"Nomsa Mbeki", "Pieter Roos", "Lerato Dube", "Ivy Wren"};

// Each board row as the fields of bbs.dbf, in their order.
struct TableRows {
    TDbfTable table;
    std::vector<TDbfTable::FieldRef> refs;
    explicit TableRows(const std::string& path) : table(path) {}
    bool Open() {
        table.Open();
        if (table.Status != TDbfStatus::Ok) return false;
        for (const DbfField& f : BoardsFields()) refs.push_back(table.Lookup(f.name));
        table.First();
        return true;
    }
    bool More() const { return table.Status == TDbfStatus::Ok; }
    void Get(DbfRow& row) {
        row.values.resize(refs.size());
        for (std::size_t k = 0; k < refs.size(); ++k)
            row.values[k] = std::string(table.FieldValue(refs[k]));
    }
    // A scan ends at the table's end; anything else is a table it could not
    // read whole.
    bool EndedWell() const { return table.Status == TDbfStatus::OutOfRange; }
};

}  // namespace

bool WriteOtherMonth(const std::string& from, const std::string& out, const MonthChanges& changes,
                     int step, std::string& error) {
    const std::string in = from + "/";
    const std::string base = out + "/";
    const auto fail = [&](const std::string& what) {
        error = what;
        return false;
    };
    enum Column { kName = 0, kNumber = 1, kSysop = 8, kHours = 12, kIndex = 13 };

    // How many boards share each number's digits.
    std::unordered_map<std::string, uint32_t> shared;
    uint64_t boards = 0;
    {
        TableRows rows(ResolveDataFile(in + "bbs.dbf"));
        if (!rows.Open()) return fail("cannot read " + in + "bbs.dbf");
        DbfRow row;
        for (; rows.More(); rows.table.Next()) {
            ++shared[DigitsOf(rows.table.FieldValue(rows.refs[kNumber]))];
            ++boards;
        }
        if (!rows.EndedWell()) return fail(in + "bbs.dbf is damaged");
    }
    // A board is taken out or moved only when it is the last of its digits in
    // the table: the boards before it keep their partners, as the comparison
    // pairs boards of the same digits in table order.
    uint64_t lastOfDigits = 0;
    for (const auto& [digits, count] : shared)
        if (!digits.empty()) ++lastOfDigits;

    std::string blurbs;
    if (!ReadBytes(ResolveDataFile(in + "bbs.txt"), blurbs)) blurbs.clear();
    const uint32_t blurbBlocks =
        static_cast<uint32_t>(std::min<std::size_t>(blurbs.size() / kBlurbRecordSize, 65535) / 5);

    // The added and gone shares swap for the month before: its missing
    // boards are the ones the later month added.
    const uint32_t add = step > 0 ? changes.added : changes.gone;
    const uint32_t drop = step > 0 ? changes.gone : changes.added;
    // Their chance is raised so that the shares hold over all boards, as far
    // as there are such boards.
    const auto perMillion = [&](uint32_t percent, uint64_t among) -> uint64_t {
        if (among == 0) return 0;
        return std::min<uint64_t>(1000000, uint64_t{percent} * 10000 * boards / among);
    };
    uint64_t dropPpm = perMillion(drop, lastOfDigits);
    uint64_t movePpm = perMillion(changes.moved, lastOfDigits);
    if (dropPpm + movePpm > 1000000) {
        const uint64_t sum = dropPpm + movePpm;
        dropPpm = dropPpm * 1000000 / sum;
        movePpm = 1000000 - dropPpm;
    }
    // Changes go to the boards that stay paired by their number, so that
    // the share holds over all boards.
    const uint64_t staying =
        boards - std::min<uint64_t>(boards, (uint64_t{drop} + changes.moved) * boards / 100);
    const uint64_t changePpm = perMillion(changes.changed, staying);
    const uint64_t addPpm = perMillion(add, boards);

    DbfStreamWriter writer;
    if (!writer.Open(base + "bbs.dbf", BoardsFields()))
        return fail("cannot write " + base + "bbs.dbf");
    TableRows rows(ResolveDataFile(in + "bbs.dbf"));
    if (!rows.Open()) return fail("cannot read " + in + "bbs.dbf");
    Random rng(changes.seed * 0x100000001B3ull + static_cast<uint64_t>(step + 2));
    // Numbers and names of boards made here: eleven digits, which no
    // number of the ten-digit form shares, and a name of their own.
    uint64_t made = 0;
    const auto freshNumber = [&] {
        ++made;
        char number[32];
        std::snprintf(number, sizeof number, "(%03u) 9%03u-%04u",
                      static_cast<unsigned>(made / 10000000 % 1000),
                      static_cast<unsigned>(made / 10000 % 1000),
                      static_cast<unsigned>(made % 10000));
        return std::string(number);
    };
    DbfRow row;
    for (; rows.More(); rows.table.Next()) {
        rows.Get(row);
        row.deleted = false;
        const std::string digits = DigitsOf(row.values[kNumber]);
        uint32_t& left = shared[digits];
        const bool last = !digits.empty() && --left == 0;
        const uint64_t draw = rng.Next() % 1000000;
        if (last && draw < dropPpm) continue;
        const bool moved = last && draw < dropPpm + movePpm;
        if (moved) row.values[kNumber] = freshNumber();
        if (!moved && rng.Chance(changePpm)) {
            const uint32_t what = rng.Below(3);
            const int index = std::atoi(row.values[kIndex].c_str());
            if (what == 2 && blurbBlocks > 2 && index > 0) {
                // Another blurb of the file, whose text differs.
                const uint32_t block = static_cast<uint32_t>(index) / 5;
                row.values[kIndex] = std::to_string(5 * (1 + block % (blurbBlocks - 1)));
            } else if (what == 1) {
                const char* sysop = kSysopsAfter[rng.Below(4)];
                row.values[kSysop] = row.values[kSysop] == sysop ? "Sam Small" : sysop;
            } else {
                const char* hours = kHoursAfter[rng.Below(4)];
                row.values[kHours] = row.values[kHours] == hours ? "Mon-Fri" : hours;
            }
        }
        if (!writer.Add(row)) return fail("cannot write " + base + "bbs.dbf");
        if (rng.Chance(addPpm)) {
            DbfRow fresh = row;
            fresh.values[kName] =
                "Newcomer " + std::to_string(changes.seed % 1000) + "-" + std::to_string(made + 1);
            fresh.values[kNumber] = freshNumber();
            if (!writer.Add(fresh)) return fail("cannot write " + base + "bbs.dbf");
        }
    }
    if (!rows.EndedWell()) return fail(in + "bbs.dbf is damaged");
    if (!writer.Close()) return fail("cannot write " + base + "bbs.dbf");

    // The month moves on (or back), the year with it.
    TDbfTable control(ResolveDataFile(in + "control.dbf"));
    control.Open();
    if (control.Status == TDbfStatus::Ok) control.First();
    if (control.Status != TDbfStatus::Ok) return fail("cannot read " + in + "control.dbf");
    int month = std::atoi(control.GetField("MONTH").c_str());
    int year = std::atoi(control.GetField("YEAR").c_str());
    control.Close();
    month += step;
    if (month < 1) month = 12, --year;
    if (month > 12) month = 1, ++year;
    if (!WriteDbf(base + "control.dbf", ControlFields(),
                  {{{std::to_string(month), std::to_string(year)}, false}}))
        return fail("cannot write " + base + "control.dbf");

    for (const char* name : {"areas.dbf", "bbs.txt", "special.inx", "special.txt"}) {
        std::string bytes;
        if (!ReadBytes(ResolveDataFile(in + name), bytes)) {
            if (std::string_view(name) == "areas.dbf") return fail("cannot read " + in + name);
            continue;
        }
        if (!WriteFileBytes(base + name, bytes)) return fail("cannot write " + base + name);
    }
    return true;
}
