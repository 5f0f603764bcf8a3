#include "model/board_info.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "model/code_tables.h"

namespace {

// Items of the network and feature lists stand two to a row; the first of a
// pair is blank-filled to this width so the second starts in column 31.
constexpr std::size_t kColumnWidth = 30;

// The pieces of a line are a few bytes each: copied as two blocks of a fixed
// size that overlap, since the compiler's own copy of a length it cannot see
// starts slowly.
void CopySmall(char* to, const char* from, std::size_t n) {
    if (n > 32) {
        std::memcpy(to, from, n);
    } else if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
        *to = *from;
    }
}

// A line of at most 255 characters, as every string of the page is, kept
// inline so that composing a page allocates nothing. With the fields' widths
// no line comes near the limit.
class TLine {
  public:
    void Clear() { len_ = 0; }
    [[gnu::always_inline]] TLine& operator+=(std::string_view s) {
        const std::size_t n = std::min(s.size(), kCapacity - len_);
        CopySmall(buf_ + len_, s.data(), n);
        len_ += n;
        return *this;
    }
    TLine& operator+=(char c) {
        if (len_ < kCapacity) buf_[len_++] = c;
        return *this;
    }
    // The FixWidth rule in place: cut, or blank-filled up to the width.
    void FixWidth(std::size_t width) {
        if (len_ < width) std::memset(buf_ + len_, ' ', width - len_);
        len_ = width;
    }
    std::string_view View() const { return {buf_, len_}; }

  private:
    static constexpr std::size_t kCapacity = 255;
    char buf_[kCapacity];
    std::size_t len_ = 0;
};

class Composer {
  public:
    explicit Composer(TInfoLineSink& sink) : sink_(sink) {}

    TLine line;

    void Emit() {
        sink_.Line(line.View());
        line.Clear();
    }

    // One row per pair of items; an odd last item stands alone.
    template <typename AddItem>
    void Pairs(std::string_view codes, AddItem addItem) {
        line.Clear();
        for (std::size_t i = 1; i <= codes.size(); ++i) {
            line += " * ";
            addItem(codes[i - 1]);
            if (i % 2 == 1 && i != codes.size()) {
                line.FixWidth(kColumnWidth);
            } else {
                Emit();
            }
        }
    }

  private:
    TInfoLineSink& sink_;
};

std::size_t TrimmedLength(std::string_view line) {
    const std::size_t end = line.find_last_not_of(' ');
    return end == std::string_view::npos ? 0 : end + 1;
}

// The page for the window: its lines, the widest of them and the rows.
class TPageLines final : public TInfoLineSink {
  public:
    TBoardInfo info;

    void Line(std::string_view line) override {
        // The operator line counts whole; every later line without its
        // trailing blanks.
        const std::size_t width = info.lines.empty() ? line.size() : TrimmedLength(line);
        info.width = std::max<uint16_t>(info.width, static_cast<uint16_t>(width));
        info.lines.emplace_back(line);
    }
};

}  // namespace

void ComposeInfoLines(const TBbsRecord& board, TInfoLineSink& sink) {
    Composer c(sink);

    c.line += board.NAME.view();
    if (!board.SYSOP.empty()) {
        c.line += " is run by ";
        c.line += board.SYSOP.view();
    } else {
        c.line += " has no listed Sysop";
    }
    c.Emit();

    c.line += "and can be reached at ";
    c.line += board.NUMBER.view();
    c.line += '.';
    c.Emit();
    c.line += "The board is open ";
    c.line += board.HOURS.view();
    c.line += '.';
    c.Emit();

    if (!board.NETS.empty()) {
        c.Emit();
        c.line += "Available networks are :-";
        c.Emit();
        c.Pairs(board.NETS.view(), [&](char code) {
            c.line += NetworkName(code);
            const auto address = [&c](const auto& field) {
                if (field.empty()) return;
                c.line += " (";
                c.line += field.view();
                c.line += ')';
            };
            if (code == 'F') address(board.FIDO);
            if (code == 'I') address(board.ILINK);
            if (code == 'R') address(board.RSANET);
        });
    }

    c.Emit();

    c.line += "The BBS Software is ";
    c.line += SoftwareName(board.SFWARE.view());
    c.line += ',';
    c.Emit();
    c.line += "the modem type is ";
    c.line += ModemName(board.BAUD.view());
    c.line += '.';
    c.Emit();

    if (!board.MAIL.empty()) {
        const std::string_view mail = board.MAIL.view();
        const std::size_t n = mail.size();
        c.line += n == 1 ? "The mail door is" : "Mail doors are";
        for (std::size_t i = 1; i <= n; ++i) {
            if (i == n && i > 1)
                c.line += " and";
            else if (i > 1)
                c.line += ", ";
            c.line += ' ';
            c.line += MailDoorName(mail.substr(i - 1, 1));
        }
        c.line += '.';
        c.Emit();
    }

    c.Emit();

    if (!board.SPECIAL.empty()) {
        c.line += "Other features are :-";
        c.Emit();
        c.Pairs(board.SPECIAL.view(), [&c](char code) { c.line += FeatureName(code); });
    }
}

TBoardInfo ComposeBoardInfo(const TBbsRecord& board) {
    TPageLines page;
    ComposeInfoLines(board, page);
    // Every line is a row except the features' heading.
    page.info.rows = static_cast<int16_t>(page.info.lines.size() - (board.SPECIAL.empty() ? 0 : 1));
    return std::move(page.info);
}
