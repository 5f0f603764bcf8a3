#include "changes/changes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <future>
#include <system_error>
#include <utility>

#include "base/ascii.h"
#include "model/board_schema.h"
#include "model/code_tables.h"
#include "model/issue_date.h"
#include "model/store_reader.h"
#include "table/dbf_table.h"

std::string_view ChangeKindName(TChangeKind kind) {
    switch (kind) {
        case TChangeKind::New:
            return "new";
        case TChangeKind::Moved:
            return "moved";
        case TChangeKind::Changed:
            return "changed";
        case TChangeKind::Gone:
            return "gone";
    }
    return {};
}

char ChangeMarker(TChangeKind kind) {
    switch (kind) {
        case TChangeKind::New:
            return '+';
        case TChangeKind::Moved:
            return '>';
        case TChangeKind::Changed:
            return '~';
        case TChangeKind::Gone:
            return '-';
    }
    return ' ';
}

std::string_view CompareErrorText(TCompareError error) {
    switch (error) {
        case TCompareError::None:
        case TCompareError::OsFailure:
            return {};
        case TCompareError::NoFolder:
            return kNoFolderError;
        case TCompareError::NoIssue:
            return kNoIssueError;
        case TCompareError::SameIssue:
            return kSameIssueError;
        case TCompareError::TableUnreadable:
            return kTableUnreadableError;
        case TCompareError::Stopped:
            return kStoppedError;
    }
    return {};
}

const TBbsRecord& TIssueChanges::Board(const TBoardChange& change) const {
    return change.Later != UINT32_MAX ? Later->Row(change.Later) : Earlier->Row(change.Earlier);
}

const TBbsRecord* TIssueChanges::EarlierBoard(const TBoardChange& change) const {
    return change.Earlier != UINT32_MAX ? &Earlier->Row(change.Earlier) : nullptr;
}

std::string IssueMonthText(const TIssue& issue, TOsFailure* failure) {
    const std::optional<TIssueDate> date = ReadIssueDate(issue, failure);
    if (!date) return "Date not known";
    const std::string_view name = MonthName(date->Month);
    std::string year = date->Year;
    year.erase(0, std::min(year.find_first_not_of(' '), year.size()));
    return std::string(name.empty() ? "Unknown" : name) + " " + year;
}

namespace {

// The digits of NUMBER in order, as one integer with their count on top, so
// that "0123" and "123" stay apart; 0 when it has no digit. Sixteen digits
// fit below 2^54.
uint64_t NumberKey(std::string_view number) {
    uint64_t value = 0;
    uint64_t digits = 0;
    for (const char c : number) {
        if (c < '0' || c > '9') continue;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        ++digits;
    }
    return digits == 0 ? 0 : digits << 56 | value;
}

// NAME with blanks trimmed and a-z read as A-Z, as four words (the 30 bytes
// and the length), so that many names sort without a string each.
struct TNameKey {
    std::array<uint64_t, 4> words{};
    friend bool operator==(const TNameKey&, const TNameKey&) = default;
};

TNameKey NameKey(std::string_view name) {
    TNameKey key;
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return key;
    const std::size_t last = name.find_last_not_of(' ');
    char bytes[32] = {};
    const std::size_t length = std::min<std::size_t>(last - first + 1, 30);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = ascii::Upper(name[first + i]);
    bytes[31] = static_cast<char>(length);
    std::memcpy(key.words.data(), bytes, sizeof bytes);
    return key;
}

// The text columns that differ, as TBoardChange::Columns has them.
uint16_t DifferingColumns(const TBbsRecord& a, const TBbsRecord& b) {
    // Rows read into zeroed room carry zeros past each text: most pairs are
    // then the same bytes up to INDEX, which one comparison tells.
    const auto textBytes = static_cast<std::size_t>(reinterpret_cast<const char*>(&a.INDEX) -
                                                    reinterpret_cast<const char*>(&a));
    if (std::memcmp(&a, &b, textBytes) == 0) return 0;
    uint16_t mask = 0;
    ForEachBoardColumn([&](auto k) {
        constexpr std::size_t K = decltype(k)::value;
        if constexpr (kIsTextColumn<K>) {
            if (BoardField<K>(a).view() != BoardField<K>(b).view())
                mask = static_cast<uint16_t>(mask | 1u << K);
        }
    });
    return mask;
}

std::string_view TrimRight(std::string_view line) {
    const std::size_t last = line.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
}

// The five lines of a board's blurb as the blurb window shows them (a record
// the file does not hold reads blank), trailing blanks removed; a board
// whose INDEX is 0 has none, which reads as five empty lines.
std::array<std::string_view, kBlurbLines> BlurbLines(TBlurbFile& file, int16_t index) {
    std::array<std::string_view, kBlurbLines> lines{};
    if (index == 0) return lines;
    const TBlurbRecords records = file.Read(index);
    for (std::size_t k = 0; k < records.count; ++k) lines[k] = TrimRight(records.line[k]);
    return lines;
}

// Whether the issue's bbs.txt can be read.
bool BlurbsReadable(const TIssue& issue) {
    const int fd = OpenRegularFile(ResolveDataFile(issue.Path(TIssueFile::Blurbs)));
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool StatOf(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st) == 0;
}

std::string FolderOf(const TIssue& issue) {
    return issue.Dir().empty() ? std::string(".") : issue.Dir();
}

// Records of the earlier table read at a time: two such runs (one read while
// the other is compared) cost some 20 MB.
constexpr uint32_t kRunRecords = 1u << 16;

struct TRun {
    std::vector<TBbsRecord> rows;
    TStoreRun run;
};

void ReadEarlierRun(const std::string& path, int32_t first, int32_t last, TRun& into,
                    std::atomic<uint64_t>& done) {
    // Zeroed, so that the bytes past each text are those of a store's row.
    into.rows.assign(kRunRecords, TBbsRecord{});
    into.run = TStoreRun{first, last, into.rows.data(), kRunRecords, &done};
    if (!ReadRunFromBytes(path, into.run)) ReadRunByFields(path, into.run);
}

class TComparer {
  public:
    TComparer(const TIssue& earlier, const TIssue& later, const TCompareProgress& progress,
              const TCompareStop& stop)
        : earlier_(earlier), later_(later), progress_(progress), stop_(stop) {}

    TCompareResult Run();

  private:
    TCompareResult Fail(TCompareError error, std::string folder = {}) {
        TCompareResult r;
        r.Error = error;
        r.Folder = std::move(folder);
        return r;
    }
    TCompareResult Failed(const TOsFailure& failure) {
        TCompareResult r;
        r.Error = TCompareError::OsFailure;
        r.Failure = failure;
        return r;
    }
    bool Stopped() const { return stop_ && stop_(); }
    void Tell(uint64_t done) const {
        if (progress_) progress_(done, total_);
    }

    void KeyLaterRows();
    // Pairs one earlier row by its number (its key), or keeps it for the
    // names.
    void TakeEarlierRow(const TBbsRecord& row, uint64_t key);
    void PairByName();
    bool BlurbsDiffer(int16_t earlierIndex, int16_t laterIndex);
    void Order();

    const TIssue& earlier_;
    const TIssue& later_;
    const TCompareProgress& progress_;
    const TCompareStop& stop_;
    uint64_t total_ = 0;

    std::shared_ptr<TIssueChanges> out_;
    const TBoardStore* laterRows_ = nullptr;
    // Each number key of the later rows in a slot, hashed with open
    // addressing: the key and its next untaken row; the rows of one key are
    // chained in table order (laterNext_). One look finds an earlier row's
    // partner, and no sort of the later keys is needed.
    struct TKeySlot {
        uint64_t key = 0;  // 0: empty
        uint32_t next = UINT32_MAX, last = UINT32_MAX;
    };
    std::vector<TKeySlot> slots_;
    std::vector<uint32_t> laterNext_;
    std::size_t SlotOf(uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
    }
    // The key's slot: an empty one (key 0) when no later row has the key.
    TKeySlot& FindSlot(uint64_t key);
    // Pairs a run of earlier rows, each by its number or kept for the names;
    // the slots and rows they need are asked for ahead, a few rows at a time.
    void TakeEarlierRows(const TBbsRecord* rows, uint32_t count);
    std::vector<uint8_t> laterPaired_;
    // The earlier rows kept: those of changed pairs and every unpaired one.
    std::vector<TBbsRecord> kept_;
    std::vector<uint32_t> unpairedEarlier_;  // places in kept_
    std::unique_ptr<TBlurbFile> earlierBlurbs_, laterBlurbs_;
};

void TComparer::KeyLaterRows() {
    const uint32_t count = laterRows_->RowCount();
    std::size_t size = 16;
    while (size < 2 * std::size_t{count}) size *= 2;
    slots_.assign(size, TKeySlot{});
    laterNext_.assign(count, UINT32_MAX);
    // Keys a few rows ahead, so that their slots are asked for early.
    constexpr uint32_t kAhead = 16;
    uint64_t keys[kAhead];
    for (uint32_t from = 0; from < count; from += kAhead) {
        const uint32_t n = std::min(kAhead, count - from);
        for (uint32_t i = 0; i < n; ++i) {
            keys[i] = NumberKey(laterRows_->Row(from + i).NUMBER.view());
            if (keys[i] != 0) __builtin_prefetch(&slots_[SlotOf(keys[i])]);
        }
        for (uint32_t i = 0; i < n; ++i) {
            if (keys[i] == 0) continue;
            const uint32_t r = from + i;
            TKeySlot& slot = FindSlot(keys[i]);
            if (slot.key == 0) {
                slot = {keys[i], r, r};
            } else {
                laterNext_[slot.last] = r;
                slot.last = r;
            }
        }
    }
    laterPaired_.assign(count, 0);
}

TComparer::TKeySlot& TComparer::FindSlot(uint64_t key) {
    for (std::size_t at = SlotOf(key);; at = (at + 1) & (slots_.size() - 1)) {
        TKeySlot& slot = slots_[at];
        if (slot.key == key || slot.key == 0) return slot;
    }
}

void TComparer::TakeEarlierRows(const TBbsRecord* rows, uint32_t count) {
    // Rows go through in batches: their keys' slots asked for first, then
    // the later rows they pair with, then each is compared in order.
    constexpr uint32_t kBatch = 16;
    uint64_t keys[kBatch];
    const TBbsRecord* partner[kBatch];
    for (uint32_t from = 0; from < count; from += kBatch) {
        const uint32_t n = std::min(kBatch, count - from);
        for (uint32_t i = 0; i < n; ++i) {
            keys[i] = NumberKey(rows[from + i].NUMBER.view());
            if (keys[i] != 0) __builtin_prefetch(&slots_[SlotOf(keys[i])]);
        }
        for (uint32_t i = 0; i < n; ++i) {
            partner[i] = nullptr;
            if (keys[i] == 0) continue;
            const TKeySlot& slot = FindSlot(keys[i]);
            if (slot.key == 0 || slot.next == UINT32_MAX) continue;
            partner[i] = &laterRows_->Row(slot.next);
            __builtin_prefetch(partner[i]);
            __builtin_prefetch(reinterpret_cast<const char*>(partner[i]) + 64);
            __builtin_prefetch(reinterpret_cast<const char*>(partner[i]) + 128);
        }
        for (uint32_t i = 0; i < n; ++i) TakeEarlierRow(rows[from + i], keys[i]);
    }
}

bool TComparer::BlurbsDiffer(int16_t earlierIndex, int16_t laterIndex) {
    if (!out_->BlurbsCompared()) return false;
    if ((earlierIndex == 0) != (laterIndex == 0)) return true;
    if (earlierIndex == 0) return false;
    // Most blurbs stand as they were: the records' bytes tell that at once.
    const TBlurbRecords a = earlierBlurbs_->Read(earlierIndex);
    const TBlurbRecords b = laterBlurbs_->Read(laterIndex);
    if (a.count == b.count && a.count > 0 &&
        std::string_view(a.line[0].data(), a.count * kBlurbWidth) ==
            std::string_view(b.line[0].data(), b.count * kBlurbWidth))
        return false;
    return BlurbLines(*earlierBlurbs_, earlierIndex) != BlurbLines(*laterBlurbs_, laterIndex);
}

void TComparer::TakeEarlierRow(const TBbsRecord& row, uint64_t key) {
    if (key != 0) {
        if (TKeySlot& slot = FindSlot(key); slot.key != 0 && slot.next != UINT32_MAX) {
            const uint32_t laterRow = slot.next;
            slot.next = laterNext_[laterRow];
            laterPaired_[laterRow] = 1;
            const TBbsRecord& now = laterRows_->Row(laterRow);
            const uint16_t columns = DifferingColumns(row, now);
            const bool blurb = BlurbsDiffer(row.INDEX, now.INDEX);
            if (columns != 0 || blurb) {
                out_->Boards.push_back({TChangeKind::Changed, laterRow,
                                        static_cast<uint32_t>(kept_.size()), columns, blurb});
                kept_.push_back(row);
            }
            return;
        }
    }
    unpairedEarlier_.push_back(static_cast<uint32_t>(kept_.size()));
    kept_.push_back(row);
}

void TComparer::PairByName() {
    // Every unpaired row of either side by its name, sorted: a name whose
    // rows are one earlier and one later pairs them.
    struct TNamed {
        TNameKey name;
        uint32_t row;  // a later row, or a place in kept_
        bool later;
        bool operator<(const TNamed& o) const {
            if (name.words != o.name.words) return name.words < o.name.words;
            if (later != o.later) return later < o.later;
            return row < o.row;
        }
    };
    std::vector<TNamed> named;
    named.reserve(unpairedEarlier_.size() * 2);
    for (const uint32_t e : unpairedEarlier_)
        named.push_back({NameKey(kept_[e].NAME.view()), e, false});
    const uint32_t count = laterRows_->RowCount();
    std::vector<uint32_t> unpairedLater;
    for (uint32_t r = 0; r < count; ++r) {
        if (laterPaired_[r]) continue;
        unpairedLater.push_back(r);
        named.push_back({NameKey(laterRows_->Row(r).NAME.view()), r, true});
    }
    std::sort(named.begin(), named.end());
    // The earlier row each later row pairs with, by place in unpairedLater.
    std::vector<uint32_t> partnerOf(count, UINT32_MAX);
    for (std::size_t i = 0; i + 1 < named.size();) {
        std::size_t end = i + 1;
        while (end < named.size() && named[end].name == named[i].name) ++end;
        if (end - i == 2 && !named[i].later && named[i + 1].later)
            partnerOf[named[i + 1].row] = named[i].row;
        i = end;
    }
    std::vector<uint8_t> earlierPaired(kept_.size(), 0);
    for (const uint32_t r : unpairedLater) {
        if (partnerOf[r] != UINT32_MAX) {
            const uint32_t e = partnerOf[r];
            earlierPaired[e] = 1;
            const TBbsRecord& was = kept_[e];
            const TBbsRecord& now = laterRows_->Row(r);
            const uint16_t columns = DifferingColumns(was, now);
            const bool blurb = BlurbsDiffer(was.INDEX, now.INDEX);
            // Boards without a digit in their number on either side kept
            // their number: such a pair is changed or the same, not moved.
            const bool moved =
                NumberKey(was.NUMBER.view()) != 0 || NumberKey(now.NUMBER.view()) != 0;
            if (moved)
                out_->Boards.push_back({TChangeKind::Moved, r, e, columns, blurb});
            else if (columns != 0 || blurb)
                out_->Boards.push_back({TChangeKind::Changed, r, e, columns, blurb});
        } else {
            out_->Boards.push_back({TChangeKind::New, r, UINT32_MAX, 0, false});
        }
    }
    for (const uint32_t e : unpairedEarlier_) {
        if (!earlierPaired[e]) out_->Boards.push_back({TChangeKind::Gone, UINT32_MAX, e, 0, false});
    }
}

void TComparer::Order() {
    TIssueChanges& c = *out_;
    // Each group apart, its names keyed once so that the sort compares
    // integers; the groups sorted side by side.
    std::vector<TNameSortEntry> groups[4];
    for (uint32_t i = 0; i < c.Boards.size(); ++i) {
        const TBoardChange& b = c.Boards[i];
        groups[static_cast<int>(b.Kind)].push_back(MakeEntry(c.Board(b), i));
    }
    const auto rowOf = [&](const TNameSortEntry& e) {
        const TBoardChange& b = c.Boards[e.row];
        return b.Later != UINT32_MAX ? b.Later : b.Earlier;
    };
    const auto sortGroup = [&](std::vector<TNameSortEntry>& group) {
        std::sort(group.begin(), group.end(),
                  [&](const TNameSortEntry& x, const TNameSortEntry& y) {
                      const int byName = CompareKeys(x, y);
                      return byName != 0 ? byName < 0 : rowOf(x) < rowOf(y);
                  });
    };
    std::future<void> other;
    try {
        other = std::async(std::launch::async, [&] {
            sortGroup(groups[0]);
            sortGroup(groups[3]);
        });
    } catch (const std::system_error&) {
        sortGroup(groups[0]);
        sortGroup(groups[3]);
    }
    sortGroup(groups[1]);
    sortGroup(groups[2]);
    if (other.valid()) other.get();
    std::vector<TBoardChange> ordered;
    ordered.reserve(c.Boards.size());
    for (const auto& group : groups)
        for (const TNameSortEntry& e : group) ordered.push_back(c.Boards[e.row]);
    c.Boards = std::move(ordered);
    for (const TBoardChange& b : c.Boards) {
        switch (b.Kind) {
            case TChangeKind::New:
                ++c.New;
                break;
            case TChangeKind::Moved:
                ++c.Moved;
                break;
            case TChangeKind::Changed:
                ++c.Changed;
                break;
            case TChangeKind::Gone:
                ++c.Gone;
                break;
        }
    }
}

TCompareResult TComparer::Run() {
    // Both issues must be there and be two.
    struct stat earlierDir, laterDir;
    if (!StatOf(FolderOf(earlier_), earlierDir) || !S_ISDIR(earlierDir.st_mode))
        return Fail(TCompareError::NoFolder, FolderOf(earlier_));
    if (!StatOf(FolderOf(later_), laterDir) || !S_ISDIR(laterDir.st_mode))
        return Fail(TCompareError::NoFolder, FolderOf(later_));
    const std::string earlierPath = earlier_.Path(TIssueFile::Bbs);
    const std::string laterPath = later_.Path(TIssueFile::Bbs);
    if (!FileExists(earlierPath)) return Fail(TCompareError::NoIssue, FolderOf(earlier_));
    if (!FileExists(laterPath)) return Fail(TCompareError::NoIssue, FolderOf(later_));
    struct stat earlierTable, laterTable;
    const bool sameFolder =
        earlierDir.st_dev == laterDir.st_dev && earlierDir.st_ino == laterDir.st_ino;
    const bool sameTable = StatOf(ResolveDataFile(earlierPath), earlierTable) &&
                           StatOf(ResolveDataFile(laterPath), laterTable) &&
                           earlierTable.st_dev == laterTable.st_dev &&
                           earlierTable.st_ino == laterTable.st_ino;
    if (sameFolder || sameTable) return Fail(TCompareError::SameIssue);

    // The earlier table's shape first: its count is half the work to tell.
    TDbfTable table(earlierPath);
    table.Open();
    if (table.Status == TDbfStatus::OsError) return Failed(table.Failure());
    if (table.Status != TDbfStatus::Ok)
        return Fail(TCompareError::TableUnreadable, FolderOf(earlier_));
    const int32_t claimed = std::max<int32_t>(static_cast<int32_t>(table.Shape().recordCount), 0);
    table.Close();

    out_ = std::make_shared<TIssueChanges>();
    out_->EarlierIssue = earlier_;
    out_->LaterIssue = later_;
    TOsFailure failure;
    out_->EarlierMonth = IssueMonthText(earlier_, &failure);
    if (failure) return Failed(failure);

    // The later store as the issue's lists share it.
    uint64_t laterTotal = 0;
    const TStoreProgress loadProgress = [&](uint64_t done, uint64_t total) {
        laterTotal = total;
        total_ = total + static_cast<uint64_t>(claimed);
        Tell(done);
    };
    std::shared_ptr<const TBoardStore> laterStore =
        later_.Stores().Get(laterPath, loadProgress, false, &failure);
    if (failure) return Failed(failure);
    if (!laterStore) return Fail(TCompareError::TableUnreadable, FolderOf(later_));
    if (Stopped()) return Fail(TCompareError::Stopped);
    laterRows_ = laterStore.get();
    out_->Later = laterStore;
    out_->LaterReport.CutShort = laterStore->CutShort();
    out_->LaterReport.BoardsRead = laterStore->RowCount();
    laterTotal = laterStore->RowCount();
    total_ = laterTotal + static_cast<uint64_t>(claimed);

    out_->EarlierBlurbsRead = BlurbsReadable(earlier_);
    out_->LaterBlurbsRead = BlurbsReadable(later_);
    if (out_->BlurbsCompared()) {
        earlierBlurbs_ = std::make_unique<TBlurbFile>(earlier_.Path(TIssueFile::Blurbs));
        laterBlurbs_ = std::make_unique<TBlurbFile>(later_.Path(TIssueFile::Blurbs));
        earlierBlurbs_->LoadAll();
        laterBlurbs_->LoadAll();
    }

    // The earlier rows in runs, the next run read on the second core while
    // this one is compared; the first while the later rows are keyed.
    std::atomic<uint64_t> done{0};
    TRun runs[2];
    std::size_t boardsRead = 0;
    bool cutShort = false;
    std::future<void> ahead;
    const auto startRun = [&](int32_t first, TRun& into) {
        const int32_t last = std::min<int64_t>(int64_t{first} + kRunRecords - 1, claimed);
        try {
            ahead = std::async(std::launch::async, [&, first, last] {
                ReadEarlierRun(earlierPath, first, last, into, done);
            });
        } catch (const std::system_error&) {
            ReadEarlierRun(earlierPath, first, last, into, done);
        }
    };
    int32_t first = 1;
    int current = 0;
    if (claimed > 0) startRun(first, runs[current]);
    // Room for every earlier row, though only those the list names are
    // kept: pages never written cost no memory, and the rows are never
    // copied to grow it.
    kept_.reserve(static_cast<std::size_t>(claimed));
    KeyLaterRows();
    while (claimed > 0) {
        if (ahead.valid()) ahead.get();
        TRun& run = runs[current];
        if (run.run.osError != 0) return Failed({run.run.osErrorPath, run.run.osError});
        if (!run.run.opened) return Fail(TCompareError::TableUnreadable, FolderOf(earlier_));
        const bool more = run.run.complete && run.run.last < claimed;
        if (more) startRun(run.run.last + 1, runs[1 - current]);
        TakeEarlierRows(run.rows.data(), run.run.loaded);
        boardsRead += run.run.loaded;
        Tell(laterTotal + static_cast<uint64_t>(run.run.last));
        if (!run.run.complete) cutShort = true;
        if (!more) break;
        if (Stopped()) {
            if (ahead.valid()) ahead.get();
            return Fail(TCompareError::Stopped);
        }
        current = 1 - current;
    }
    // What pairing by number needed goes before the names are paired.
    for (TRun& run : runs) std::vector<TBbsRecord>().swap(run.rows);
    std::vector<TKeySlot>().swap(slots_);
    std::vector<uint32_t>().swap(laterNext_);
    out_->EarlierReport.CutShort = cutShort;
    out_->EarlierReport.BoardsRead = boardsRead;

    PairByName();
    out_->Earlier = TBoardStore::FromRecords(std::move(kept_));
    Order();
    Tell(total_);
    TCompareResult result;
    result.Changes = std::move(out_);
    return result;
}

}  // namespace

TCompareResult CompareIssues(const TIssue& earlier, const TIssue& later,
                             const TCompareProgress& progress, const TCompareStop& stop) {
    return TComparer(earlier, later, progress, stop).Run();
}

// ---- the differences of one board ----

TChangeDescriber::TChangeDescriber(const TIssueChanges& changes) : changes_(changes) {
    if (changes.BlurbsCompared()) {
        earlierBlurbs_ =
            std::make_unique<TBlurbFile>(changes.EarlierIssue.Path(TIssueFile::Blurbs));
        laterBlurbs_ = std::make_unique<TBlurbFile>(changes.LaterIssue.Path(TIssueFile::Blurbs));
    }
}

TChangeDescriber::~TChangeDescriber() = default;

TChangeDetails TChangeDescriber::Describe(const TBoardChange& change) {
    TChangeDetails details;
    const TBbsRecord* was = changes_.EarlierBoard(change);
    if (change.Later == UINT32_MAX || was == nullptr) return details;
    const TBbsRecord& now = changes_.Later->Row(change.Later);
    ForEachBoardColumn([&](auto k) {
        constexpr std::size_t K = decltype(k)::value;
        if constexpr (kIsTextColumn<K>) {
            if (change.ColumnDiffers(static_cast<TBoardColumnId>(K)))
                details.Columns.push_back({static_cast<TBoardColumnId>(K),
                                           std::string(BoardField<K>(*was).view()),
                                           std::string(BoardField<K>(now).view())});
        }
    });
    if (change.Blurb && earlierBlurbs_ && laterBlurbs_) {
        const auto before = BlurbLines(*earlierBlurbs_, was->INDEX);
        details.WasBlurb.assign(before.begin(), before.end());
        const auto after = BlurbLines(*laterBlurbs_, now.INDEX);
        details.NowBlurb.assign(after.begin(), after.end());
        for (std::size_t k = 0; k < kBlurbLines; ++k) {
            if (details.WasBlurb[k] != details.NowBlurb[k])
                details.Lines.push_back({k, details.WasBlurb[k], details.NowBlurb[k]});
        }
    }
    return details;
}

TChangeDetails DescribeChange(const TIssueChanges& changes, const TBoardChange& change) {
    return TChangeDescriber(changes).Describe(change);
}
