// Raw records of special.inx and special.txt, damaged ones included, for
// tests that write the files byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "special/special_list.h"

namespace specialtest {

// An index record; the length byte is the title's length unless given.
inline std::string InxRecord(std::string_view title, int32_t first, uint16_t count,
                             int lengthByte = -1) {
    std::string r(kSpecialInxRecord, '\0');
    r[0] = static_cast<char>(lengthByte >= 0 ? lengthByte : static_cast<int>(title.size()));
    r.replace(1, title.size(), title);
    const auto f = static_cast<uint32_t>(first);
    for (int k = 0; k < 4; ++k) r[41 + k] = static_cast<char>((f >> (8 * k)) & 0xFF);
    r[45] = static_cast<char>(count & 0xFF);
    r[46] = static_cast<char>(count >> 8);
    return r;
}

// A text record; the length byte is the text's length plus one unless given.
// The bytes past the text are `fill`, to show that they stay unread.
inline std::string TxtRecord(uint8_t attr, std::string_view text, int lengthByte = -1,
                             char fill = '\0') {
    std::string r(kSpecialTxtRecord, fill);
    r[0] = static_cast<char>(lengthByte >= 0 ? lengthByte : static_cast<int>(text.size()) + 1);
    r[1] = static_cast<char>(attr);
    r.replace(2, text.size(), text);
    return r;
}

struct List {
    std::string title;
    std::vector<std::pair<uint8_t, std::string>> lines;  // attribute, text
};

// The index and text files of well-formed lists, one after the other.
inline std::pair<std::string, std::string> BuildFiles(const std::vector<List>& lists) {
    std::string inx, txt;
    int32_t first = 0;
    for (const List& l : lists) {
        inx += InxRecord(l.title, first, static_cast<uint16_t>(l.lines.size()));
        for (const auto& [attr, text] : l.lines) txt += TxtRecord(attr, text);
        first += static_cast<int32_t>(l.lines.size());
    }
    return {inx, txt};
}

}  // namespace specialtest
