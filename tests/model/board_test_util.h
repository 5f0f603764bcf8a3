// Helpers shared by the model tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/board_schema.h"

// Every field of two boards, so a mismatch names the column.
inline void ExpectSameBoard(const TBbsRecord& want, const TBbsRecord& got,
                            const std::string& where) {
    SCOPED_TRACE(where);
    ForEachBoardColumn([&](auto k) {
        constexpr std::size_t K = decltype(k)::value;
        if constexpr (kIsTextColumn<K>)
            EXPECT_EQ(BoardField<K>(want).view(), BoardField<K>(got).view())
                << kBoardColumns[K].name;
        else
            EXPECT_EQ(BoardField<K>(want), BoardField<K>(got)) << kBoardColumns[K].name;
    });
}
