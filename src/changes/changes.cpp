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
#include "model/name_sort.h"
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
    // Rows the byte reader made carry zeros past each text: most pairs are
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

// Runs the work on a thread of its own, or here when no thread can be had.
template <class Work>
std::future<void> RunAside(const Work& work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        work();
        return {};
    }
}

// Records of the earlier table read at a time, and runs read ahead: the four
// cost some 20 MB.
constexpr uint32_t kRunRecords = 1u << 15;
constexpr int32_t kRunsAhead = 4;

struct TRun {
    std::vector<TBbsRecord> rows;
    TStoreRun run;
    // Each row's number key, and, once the later keys' slots are made, the
    // place of its key's slot (UINT32_MAX: none): found by the reading
    // thread, so that the comparing one has less to do.
    std::vector<uint64_t> keys;
    std::vector<uint32_t> slotAt;
    bool located = false;
};

void ReadEarlierRun(const std::string& path, int32_t first, int32_t last, TRun& into,
                    std::atomic<uint64_t>& done) {
    // The byte reader writes every byte of a row, zeros past each text, as
    // it does for a store: rows the same are then the same bytes.
    into.rows.resize(kRunRecords);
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
    // Keys the rows from..to into laterKeys_.
    void KeyLaterRange(uint32_t from, uint32_t to);
    // Puts the later keys whose slots lie in the given half of the slots
    // into them, all rows in table order.
    void SlotLaterKeys(std::size_t half);
    struct TKeySlot;
    // Pairs one earlier row with the next untaken later row of its key's
    // slot (null: no later row has its key), or keeps it for the names.
    void TakeEarlierRow(const TBbsRecord& row, TKeySlot* slot);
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
    // The slots are two halves, a key probing only within the half its
    // first slot lies in, so that two threads can fill one half each.
    std::vector<TKeySlot> slots_;
    std::size_t halfMask_ = 0;
    std::vector<uint32_t> laterNext_;
    // Each later row's number key (0: none), while the slots are made.
    std::vector<uint64_t> laterKeys_;
    std::size_t SlotOf(uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
    }
    std::size_t NextSlot(std::size_t at) const {
        return (at & ~halfMask_) | ((at + 1) & halfMask_);
    }
    // The key's slot: an empty one (key 0) when no later row has the key.
    TKeySlot& FindSlot(uint64_t key);
    // The place of the key's slot, or UINT32_MAX; reads the slots' keys
    // alone, which stay as they are while rows are paired.
    uint32_t SlotIndex(uint64_t key) const {
        for (std::size_t at = SlotOf(key);; at = NextSlot(at)) {
            if (slots_[at].key == key) return static_cast<uint32_t>(at);
            if (slots_[at].key == 0) return UINT32_MAX;
        }
    }
    // The keys of a run's rows and, when `locate`, their slots' places.
    void Locate(TRun& run, bool locate) const;
    // Pairs a run of earlier rows, each by its number or kept for the names;
    // the slots and rows they need are asked for ahead, a few rows at a time.
    void TakeEarlierRows(TRun& run);
    std::vector<uint8_t> laterPaired_;
    // The earlier rows kept: those of changed pairs and every unpaired one.
    std::vector<TBbsRecord> kept_;
    std::vector<uint32_t> unpairedEarlier_;  // places in kept_
    // Each group's boards keyed by name as they are found, while their rows
    // are at hand (the entry's row: the board's place in out_->Boards).
    std::vector<TNameSortEntry> groups_[4];
    void Add(const TBoardChange& change, const TBbsRecord& board) {
        groups_[static_cast<int>(change.Kind)].push_back(
            MakeEntry(board, static_cast<uint32_t>(out_->Boards.size())));
        out_->Boards.push_back(change);
    }
    std::unique_ptr<TBlurbFile> earlierBlurbs_, laterBlurbs_;
    bool sameBlurbFiles_ = false;
};

void TComparer::KeyLaterRange(uint32_t from, uint32_t to) {
    for (uint32_t r = from; r < to; ++r) laterKeys_[r] = NumberKey(laterRows_->Row(r).NUMBER.view());
}

void TComparer::SlotLaterKeys(std::size_t half) {
    const uint32_t count = static_cast<uint32_t>(laterKeys_.size());
    const std::size_t part = half == 0 ? 0 : halfMask_ + 1;
    // Slots asked for a few rows ahead: they lie anywhere in the half.
    constexpr uint32_t kAhead = 32;
    const auto mine = [&](uint64_t key) { return key != 0 && (SlotOf(key) & ~halfMask_) == part; };
    for (uint32_t r = 0; r < std::min(kAhead, count); ++r)
        if (mine(laterKeys_[r])) __builtin_prefetch(&slots_[SlotOf(laterKeys_[r])]);
    for (uint32_t r = 0; r < count; ++r) {
        if (r + kAhead < count && mine(laterKeys_[r + kAhead]))
            __builtin_prefetch(&slots_[SlotOf(laterKeys_[r + kAhead])]);
        const uint64_t key = laterKeys_[r];
        if (!mine(key)) continue;
        // Rows of one key are in one half: only this thread chains them.
        TKeySlot& slot = FindSlot(key);
        if (slot.key == 0) {
            slot = {key, r, r};
        } else {
            laterNext_[slot.last] = r;
            slot.last = r;
        }
    }
}

void TComparer::KeyLaterRows() {
    const uint32_t count = laterRows_->RowCount();
    std::size_t size = 16;
    while (size < 2 * std::size_t{count}) size *= 2;
    halfMask_ = size / 2 - 1;
    laterKeys_.resize(count);
    // Each step on both cores: the keys of half the rows each, then the
    // slots of half the table each.
    const bool two = count >= kParallelRows;
    const uint32_t mid = two ? count / 2 : count;
    std::future<void> other;
    if (two) other = RunAside([this, mid, count] { KeyLaterRange(mid, count); });
    slots_.assign(size, TKeySlot{});
    laterNext_.assign(count, UINT32_MAX);
    laterPaired_.assign(count, 0);
    KeyLaterRange(0, mid);
    if (other.valid()) other.get();
    if (two) {
        other = RunAside([this] { SlotLaterKeys(1); });
        SlotLaterKeys(0);
        if (other.valid()) other.get();
    } else {
        SlotLaterKeys(0);
        SlotLaterKeys(1);
    }
    std::vector<uint64_t>().swap(laterKeys_);
}

TComparer::TKeySlot& TComparer::FindSlot(uint64_t key) {
    for (std::size_t at = SlotOf(key);; at = NextSlot(at)) {
        TKeySlot& slot = slots_[at];
        if (slot.key == key || slot.key == 0) return slot;
    }
}

void TComparer::Locate(TRun& run, bool locate) const {
    const uint32_t count = run.run.loaded;
    run.keys.resize(count);
    for (uint32_t i = 0; i < count; ++i) run.keys[i] = NumberKey(run.rows[i].NUMBER.view());
    run.located = locate;
    if (!locate) return;
    run.slotAt.resize(count);
    constexpr uint32_t kAhead = 16;
    for (uint32_t from = 0; from < count; from += kAhead) {
        const uint32_t n = std::min(kAhead, count - from);
        for (uint32_t i = from; i < from + n; ++i)
            if (run.keys[i] != 0) __builtin_prefetch(&slots_[SlotOf(run.keys[i])]);
        for (uint32_t i = from; i < from + n; ++i)
            run.slotAt[i] = run.keys[i] != 0 ? SlotIndex(run.keys[i]) : UINT32_MAX;
    }
}

void TComparer::TakeEarlierRows(TRun& run) {
    // Rows go through in batches, the memory each needs asked for ahead so
    // that it has come by its turn: a batch's slots two batches before it is
    // compared, its later rows (the slots' next untaken ones) one batch
    // before.
    constexpr uint32_t kBatch = 16;
    TKeySlot* slots[2][kBatch];
    const uint32_t count = run.run.loaded;
    const auto askSlots = [&](uint32_t from) {
        const uint32_t n = std::min(kBatch, count - from);
        for (uint32_t i = from; i < from + n; ++i) {
            if (run.located) {
                if (run.slotAt[i] != UINT32_MAX) __builtin_prefetch(&slots_[run.slotAt[i]]);
            } else if (run.keys[i] != 0) {
                __builtin_prefetch(&slots_[SlotOf(run.keys[i])]);
            }
        }
    };
    const auto find = [&](uint32_t from, TKeySlot** slot) {
        const uint32_t n = std::min(kBatch, count - from);
        for (uint32_t i = 0; i < n; ++i) {
            const uint64_t key = run.keys[from + i];
            slot[i] = nullptr;
            if (run.located) {
                if (run.slotAt[from + i] != UINT32_MAX) slot[i] = &slots_[run.slotAt[from + i]];
            } else if (key != 0) {
                TKeySlot& found = FindSlot(key);
                if (found.key != 0) slot[i] = &found;
            }
            // The partner as the slot stands now: a row of the batch before
            // may still take it, which costs a look ahead and nothing more.
            if (slot[i] == nullptr || slot[i]->next == UINT32_MAX) continue;
            const char* partner = reinterpret_cast<const char*>(&laterRows_->Row(slot[i]->next));
            for (std::size_t line = 0; line < sizeof(TBbsRecord); line += 64)
                __builtin_prefetch(partner + line);
        }
    };
    if (count > 0) askSlots(0);
    if (kBatch < count) askSlots(kBatch);
    if (count > 0) find(0, slots[0]);
    for (uint32_t from = 0, b = 0; from < count; from += kBatch, b ^= 1) {
        if (from + 2 * kBatch < count) askSlots(from + 2 * kBatch);
        if (from + kBatch < count) find(from + kBatch, slots[b ^ 1]);
        const uint32_t n = std::min(kBatch, count - from);
        for (uint32_t i = 0; i < n; ++i) TakeEarlierRow(run.rows[from + i], slots[b][i]);
    }
}

bool TComparer::BlurbsDiffer(int16_t earlierIndex, int16_t laterIndex) {
    if (!out_->BlurbsCompared()) return false;
    if ((earlierIndex == 0) != (laterIndex == 0)) return true;
    if (earlierIndex == 0) return false;
    if (sameBlurbFiles_ && earlierIndex == laterIndex) return false;
    // Most blurbs stand as they were: the records' bytes tell that at once.
    const TBlurbRecords a = earlierBlurbs_->Read(earlierIndex);
    const TBlurbRecords b = laterBlurbs_->Read(laterIndex);
    if (a.count == b.count && a.count > 0 &&
        std::string_view(a.line[0].data(), a.count * kBlurbWidth) ==
            std::string_view(b.line[0].data(), b.count * kBlurbWidth))
        return false;
    return BlurbLines(*earlierBlurbs_, earlierIndex) != BlurbLines(*laterBlurbs_, laterIndex);
}

void TComparer::TakeEarlierRow(const TBbsRecord& row, TKeySlot* slot) {
    if (slot != nullptr && slot->next != UINT32_MAX) {
        const uint32_t laterRow = slot->next;
        slot->next = laterNext_[laterRow];
        laterPaired_[laterRow] = 1;
        const TBbsRecord& now = laterRows_->Row(laterRow);
        const uint16_t columns = DifferingColumns(row, now);
        const bool blurb = BlurbsDiffer(row.INDEX, now.INDEX);
        if (columns != 0 || blurb) {
            Add({TChangeKind::Changed, laterRow, static_cast<uint32_t>(kept_.size()), columns,
                 blurb},
                now);
            kept_.push_back(row);
        }
        return;
    }
    unpairedEarlier_.push_back(static_cast<uint32_t>(kept_.size()));
    kept_.push_back(row);
}

void TComparer::PairByName() {
    // The unpaired rows of each side by name, each side keyed and sorted on
    // a core of its own; a name that stands once on each side pairs them.
    struct TNamed {
        TNameKey name;
        uint32_t row;  // a place in unpairedLater, or one in kept_
        bool operator<(const TNamed& o) const {
            for (std::size_t k = 0; k < 4; ++k)
                if (name.words[k] != o.name.words[k]) return name.words[k] < o.name.words[k];
            return row < o.row;
        }
    };
    std::vector<TNamed> earlierNames;
    const auto sortEarlier = [&] {
        earlierNames.reserve(unpairedEarlier_.size());
        for (const uint32_t e : unpairedEarlier_)
            earlierNames.push_back({NameKey(kept_[e].NAME.view()), e});
        std::sort(earlierNames.begin(), earlierNames.end());
    };
    std::future<void> other = RunAside(sortEarlier);
    const uint32_t count = laterRows_->RowCount();
    std::vector<uint32_t> unpairedLater;
    for (uint32_t r = 0; r < count; ++r)
        if (!laterPaired_[r]) unpairedLater.push_back(r);
    const std::size_t unpaired = unpairedLater.size();
    // The unpaired rows lie anywhere in the store: each is asked for a few
    // rows ahead, and keyed both ways while it is at hand. Each half of them
    // is keyed and sorted on a core of its own (with the earlier side's
    // thread), then the halves merged.
    constexpr std::size_t kAhead = 16;
    const auto prefetchRow = [&](uint32_t r) {
        const char* row = reinterpret_cast<const char*>(&laterRows_->Row(r));
        for (std::size_t line = 0; line < sizeof(TBbsRecord); line += 64)
            __builtin_prefetch(row + line);
    };
    std::vector<TNamed> laterNames(unpaired);
    std::vector<TNameSortEntry> laterEntries(unpaired);
    const auto keyLater = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (i + kAhead < to) {
                const char* name = laterRows_->Row(unpairedLater[i + kAhead]).NAME.data();
                __builtin_prefetch(name);
                __builtin_prefetch(name + kNameBytes);
            }
            const TBbsRecord& row = laterRows_->Row(unpairedLater[i]);
            laterNames[i] = {NameKey(row.NAME.view()), static_cast<uint32_t>(i)};
            laterEntries[i] = MakeEntry(row, 0);
        }
        std::sort(laterNames.begin() + static_cast<std::ptrdiff_t>(from),
                  laterNames.begin() + static_cast<std::ptrdiff_t>(to));
    };
    const std::size_t split = unpaired >= kParallelRows / 4 ? unpaired / 2 : unpaired;
    std::future<void> half;
    if (split < unpaired) half = RunAside([&] { keyLater(split, unpaired); });
    keyLater(0, split);
    if (half.valid()) half.get();
    std::inplace_merge(laterNames.begin(), laterNames.begin() + static_cast<std::ptrdiff_t>(split),
                       laterNames.end());
    if (other.valid()) other.get();
    // The earlier row each unpaired later row pairs with.
    std::vector<uint32_t> partnerOf(unpaired, UINT32_MAX);
    const auto runEnd = [](const std::vector<TNamed>& v, std::size_t i) {
        std::size_t end = i + 1;
        while (end < v.size() && v[end].name == v[i].name) ++end;
        return end;
    };
    for (std::size_t e = 0, l = 0; e < earlierNames.size() && l < laterNames.size();) {
        const TNameKey& a = earlierNames[e].name;
        const TNameKey& b = laterNames[l].name;
        if (a.words < b.words) {
            e = runEnd(earlierNames, e);
        } else if (b.words < a.words) {
            l = runEnd(laterNames, l);
        } else {
            const std::size_t eEnd = runEnd(earlierNames, e), lEnd = runEnd(laterNames, l);
            if (eEnd - e == 1 && lEnd - l == 1) partnerOf[laterNames[l].row] = earlierNames[e].row;
            e = eEnd;
            l = lEnd;
        }
    }
    std::vector<TNamed>().swap(earlierNames);
    std::vector<TNamed>().swap(laterNames);
    std::vector<uint8_t> earlierPaired(kept_.size(), 0);
    for (std::size_t i = 0; i < unpaired; ++i) {
        if (i + kAhead < unpaired && partnerOf[i + kAhead] != UINT32_MAX)
            prefetchRow(unpairedLater[i + kAhead]);
        const uint32_t r = unpairedLater[i];
        TNameSortEntry entry = laterEntries[i];
        entry.row = static_cast<uint32_t>(out_->Boards.size());
        if (partnerOf[i] != UINT32_MAX) {
            const uint32_t e = partnerOf[i];
            earlierPaired[e] = 1;
            const TBbsRecord& was = kept_[e];
            const TBbsRecord& now = laterRows_->Row(r);
            const uint16_t columns = DifferingColumns(was, now);
            const bool blurb = BlurbsDiffer(was.INDEX, now.INDEX);
            // Boards without a digit in their number on either side kept
            // their number: such a pair is changed or the same, not moved.
            const bool moved =
                NumberKey(was.NUMBER.view()) != 0 || NumberKey(now.NUMBER.view()) != 0;
            if (moved) {
                groups_[static_cast<int>(TChangeKind::Moved)].push_back(entry);
                out_->Boards.push_back({TChangeKind::Moved, r, e, columns, blurb});
            } else if (columns != 0 || blurb) {
                groups_[static_cast<int>(TChangeKind::Changed)].push_back(entry);
                out_->Boards.push_back({TChangeKind::Changed, r, e, columns, blurb});
            }
        } else {
            groups_[static_cast<int>(TChangeKind::New)].push_back(entry);
            out_->Boards.push_back({TChangeKind::New, r, UINT32_MAX, 0, false});
        }
    }
    for (const uint32_t e : unpairedEarlier_) {
        if (!earlierPaired[e]) Add({TChangeKind::Gone, UINT32_MAX, e, 0, false}, kept_[e]);
    }
}

void TComparer::Order() {
    TIssueChanges& c = *out_;
    // Each group was keyed as it was found: the sorts compare integers. The
    // groups are sorted side by side, while the earlier rows kept move into
    // their store.
    const auto rowOf = [&](const TNameSortEntry& e) {
        const TBoardChange& b = c.Boards[e.row];
        return b.Later != UINT32_MAX ? b.Later : b.Earlier;
    };
    // When the later store's names were ordered before (an Alt-L came
    // first), a later row's rank there orders its name: the groups of later
    // rows then sort on one integer, the rank above the row.
    const std::vector<uint32_t>* ranks = laterRows_->BuiltNameRanks();
    const auto sortGroup = [&](std::vector<TNameSortEntry>& group) {
        if (ranks != nullptr && &group != &groups_[static_cast<int>(TChangeKind::Gone)]) {
            std::vector<std::pair<uint64_t, uint32_t>> byRank(group.size());
            for (std::size_t i = 0; i < group.size(); ++i) {
                const uint32_t later = c.Boards[group[i].row].Later;
                byRank[i] = {uint64_t{(*ranks)[later]} << 32 | later, group[i].row};
            }
            std::sort(byRank.begin(), byRank.end());
            for (std::size_t i = 0; i < group.size(); ++i) group[i].row = byRank[i].second;
            return;
        }
        std::sort(group.begin(), group.end(),
                  [&](const TNameSortEntry& x, const TNameSortEntry& y) {
                      const int byName = CompareKeys(x, y);
                      return byName != 0 ? byName < 0 : rowOf(x) < rowOf(y);
                  });
    };
    std::future<void> store =
        RunAside([&] { c.Earlier = TBoardStore::FromRecords(std::move(kept_)); });
    std::future<void> other = RunAside([&] {
        sortGroup(groups_[0]);
        sortGroup(groups_[3]);
    });
    sortGroup(groups_[1]);
    sortGroup(groups_[2]);
    if (other.valid()) other.get();
    std::vector<TBoardChange> ordered;
    ordered.reserve(c.Boards.size());
    for (const auto& group : groups_)
        for (const TNameSortEntry& e : group) ordered.push_back(c.Boards[e.row]);
    c.Boards = std::move(ordered);
    c.New = groups_[static_cast<int>(TChangeKind::New)].size();
    c.Moved = groups_[static_cast<int>(TChangeKind::Moved)].size();
    c.Changed = groups_[static_cast<int>(TChangeKind::Changed)].size();
    c.Gone = groups_[static_cast<int>(TChangeKind::Gone)].size();
    if (store.valid()) store.get();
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

    // The earlier rows in runs, read ahead by threads of their own: the
    // first few while the later store is read and its rows keyed, then each
    // as this thread is done with the run before it.
    std::atomic<uint64_t> done{0};
    TRun runs[kRunsAhead];
    std::future<void> reading[kRunsAhead];
    std::size_t boardsRead = 0;
    bool cutShort = false;
    const int32_t runCount = claimed == 0 ? 0 : (claimed - 1) / int32_t{kRunRecords} + 1;
    const auto startRun = [&](int32_t k) {
        const int32_t first = 1 + k * int32_t{kRunRecords};
        const int32_t last = std::min<int64_t>(int64_t{first} + kRunRecords - 1, claimed);
        TRun& into = runs[k % kRunsAhead];
        // The slots are there for every run but the first few.
        const bool locate = !slots_.empty();
        const auto read = [&, first, last, locate] {
            ReadEarlierRun(earlierPath, first, last, into, done);
            Locate(into, locate);
        };
        try {
            reading[k % kRunsAhead] = std::async(std::launch::async, read);
        } catch (const std::system_error&) {
            read();
        }
    };
    for (int32_t k = 0; k < std::min<int32_t>(kRunsAhead, runCount); ++k) startRun(k);

    // The later store as the issue's lists share it.
    uint64_t laterTotal = 0;
    const TStoreProgress loadProgress = [&](uint64_t rowsRead, uint64_t total) {
        laterTotal = total;
        total_ = total + static_cast<uint64_t>(claimed);
        Tell(rowsRead);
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
        // A bbs.txt that did not change from one month to the next tells
        // every blurb at the same INDEX the same without a look.
        const auto whole = [](const TBlurbFile& f) {
            return f.RecordCount() == 0
                       ? std::string_view()
                       : std::string_view(f.Record(0).data(), f.RecordCount() * kBlurbWidth);
        };
        sameBlurbFiles_ = whole(*earlierBlurbs_) == whole(*laterBlurbs_);
    }

    // Room for every earlier row, though only those the list names are
    // kept: pages never written cost no memory, and the rows are never
    // copied to grow it.
    kept_.reserve(static_cast<std::size_t>(claimed));
    KeyLaterRows();
    for (int32_t k = 0; k < runCount; ++k) {
        if (reading[k % kRunsAhead].valid()) reading[k % kRunsAhead].get();
        TRun& run = runs[k % kRunsAhead];
        if (run.run.osError != 0) return Failed({run.run.osErrorPath, run.run.osError});
        if (!run.run.opened) return Fail(TCompareError::TableUnreadable, FolderOf(earlier_));
        TakeEarlierRows(run);
        boardsRead += run.run.loaded;
        Tell(laterTotal + static_cast<uint64_t>(run.run.last));
        // A record that cannot be read whole ends the rows, as it ends a scan.
        if (!run.run.complete) {
            cutShort = true;
            break;
        }
        if (k + kRunsAhead < runCount) startRun(k + kRunsAhead);
        if (Stopped()) return Fail(TCompareError::Stopped);
    }
    for (std::future<void>& f : reading)
        if (f.valid()) f.get();
    // What pairing by number needed goes before the names are paired.
    for (TRun& run : runs) std::vector<TBbsRecord>().swap(run.rows);
    std::vector<TKeySlot>().swap(slots_);
    std::vector<uint32_t>().swap(laterNext_);
    out_->EarlierReport.CutShort = cutShort;
    out_->EarlierReport.BoardsRead = boardsRead;

    PairByName();
    std::vector<uint8_t>().swap(laterPaired_);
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
