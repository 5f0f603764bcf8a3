#include "model/board_info.h"

#include <algorithm>
#include <string_view>

#include "model/code_tables.h"

namespace {

// Items of the network and feature lists stand two to a row; the first of a
// pair is blank-filled to this width so the second starts in column 31.
constexpr std::size_t kColumnWidth = 30;

class Composer {
  public:
    TBoardInfo info;
    std::string line;

    void Emit() {
        info.lines.push_back(std::move(line));
        line.clear();
    }
    void Measure() {
        const std::size_t end = line.find_last_not_of(' ');
        const std::size_t len = end == std::string::npos ? 0 : end + 1;
        info.width = std::max<uint16_t>(info.width, static_cast<uint16_t>(len));
    }

    // One row per pair of items; an odd last item stands alone.
    template <typename ItemText>
    void Pairs(std::string_view codes, ItemText item) {
        line.clear();
        for (std::size_t i = 1; i <= codes.size(); ++i) {
            line += " * ";
            line += item(codes[i - 1]);
            if (i % 2 == 1 && i != codes.size()) {
                line = FixWidth(line, kColumnWidth);
            } else {
                Measure();
                Emit();
                ++info.rows;
            }
        }
    }
};

}  // namespace

TBoardInfo ComposeBoardInfo(const TBbsRecord& board) {
    Composer c;

    if (!board.SYSOP.empty()) {
        c.line = board.NAME.str() + " is run by " + board.SYSOP.str();
    } else {
        c.line = board.NAME.str() + " has no listed Sysop";
    }
    c.info.width = static_cast<uint16_t>(c.line.size());
    c.Emit();

    c.line = "and can be reached at " + board.NUMBER.str() + ".";
    c.Measure();
    c.Emit();
    c.line = "The board is open " + board.HOURS.str() + ".";
    c.Measure();
    c.Emit();
    c.info.rows = 3;

    if (!board.NETS.empty()) {
        c.Emit();
        c.line = "Available networks are :-";
        c.Measure();
        c.Emit();
        c.info.rows += 2;
        c.Pairs(board.NETS.view(), [&board](char code) {
            std::string item(NetworkName(code));
            const auto address = [&item](const auto& field) {
                if (!field.empty()) item += " (" + field.str() + ")";
            };
            if (code == 'F') address(board.FIDO);
            if (code == 'I') address(board.ILINK);
            if (code == 'R') address(board.RSANET);
            return item;
        });
    }

    c.Emit();
    ++c.info.rows;

    c.line = "The BBS Software is " + std::string(SoftwareName(board.SFWARE.view())) + ",";
    c.Measure();
    c.Emit();
    c.line = "the modem type is " + std::string(ModemName(board.BAUD.view())) + ".";
    c.Measure();
    c.Emit();
    c.info.rows += 2;

    if (!board.MAIL.empty()) {
        const std::string_view mail = board.MAIL.view();
        const std::size_t n = mail.size();
        c.line = n == 1 ? "The mail door is" : "Mail doors are";
        for (std::size_t i = 1; i <= n; ++i) {
            if (i == n && i > 1)
                c.line += " and";
            else if (i > 1)
                c.line += ", ";
            c.line += ' ';
            c.line += MailDoorName(mail.substr(i - 1, 1));
        }
        c.line += '.';
        c.Measure();
        c.Emit();
        ++c.info.rows;
    }

    c.Emit();
    ++c.info.rows;

    if (!board.SPECIAL.empty()) {
        c.line = "Other features are :-";
        c.Measure();
        c.Emit();
        c.Pairs(board.SPECIAL.view(), [](char code) { return std::string(FeatureName(code)); });
    }
    return std::move(c.info);
}
