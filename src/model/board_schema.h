// Each column of bbs.dbf tied to the board row's member it fills, and the one
// way a column's value becomes that member.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "model/bbs_record.h"
#include "model/board_columns.h"

// The row's members in the order of kBoardColumns.
inline constexpr auto kBoardMembers =
    std::tuple{&TBbsRecord::NAME,    &TBbsRecord::NUMBER, &TBbsRecord::AREA_C, &TBbsRecord::BAUD,
               &TBbsRecord::SPECIAL, &TBbsRecord::NETS,   &TBbsRecord::MAIL,   &TBbsRecord::SFWARE,
               &TBbsRecord::SYSOP,   &TBbsRecord::FIDO,   &TBbsRecord::ILINK,  &TBbsRecord::RSANET,
               &TBbsRecord::HOURS,   &TBbsRecord::INDEX};
static_assert(std::tuple_size_v<decltype(kBoardMembers)> == kBoardColumnCount);

// The member column K fills.
template <std::size_t K>
constexpr auto& BoardField(TBbsRecord& row) {
    return row.*std::get<K>(kBoardMembers);
}
template <std::size_t K>
constexpr const auto& BoardField(const TBbsRecord& row) {
    return row.*std::get<K>(kBoardMembers);
}

// Whether column K is a text kept as it is (every column but INDEX).
template <std::size_t K>
inline constexpr bool kIsTextColumn =
    !std::is_same_v<std::remove_cvref_t<decltype(BoardField<K>(std::declval<TBbsRecord&>()))>,
                    int16_t>;

// f(std::integral_constant<std::size_t, K>) for every column K, in order.
template <class F>
constexpr void ForEachBoardColumn(F&& f) {
    const auto each = [&]<std::size_t... K>(std::index_sequence<K...>) {
        (f(std::integral_constant<std::size_t, K>{}), ...);
    };
    each(std::make_index_sequence<kBoardColumnCount>{});
}

// Column K's value, its trailing blanks and NULs gone, into the row: a text
// cut to its width, INDEX as ParseIndex reads its first five bytes.
template <std::size_t K>
void SetBoardField(TBbsRecord& row, std::string_view value) {
    if constexpr (kIsTextColumn<K>)
        BoardField<K>(row) = value;
    else
        BoardField<K>(row) = ParseIndex(value.substr(0, kBoardColumns[K].width));
}

// Every text column is as wide as its member; INDEX alone is a number.
static_assert([] {
    bool ok = true;
    ForEachBoardColumn([&](auto k) {
        constexpr std::size_t K = decltype(k)::value;
        if constexpr (kIsTextColumn<K>)
            ok = ok && kBoardColumns[K].type == 'C' &&
                 std::remove_cvref_t<decltype(BoardField<K>(
                     std::declval<TBbsRecord&>()))>::capacity() == kBoardColumns[K].width;
        else
            ok = ok && K == kColIndex && kBoardColumns[K].type == 'N';
    });
    return ok;
}());
