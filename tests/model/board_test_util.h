// Helpers shared by the model tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/bbs_record.h"

// Every field of two boards, so a mismatch names the field.
inline void ExpectSameBoard(const TBbsRecord& want, const TBbsRecord& got,
                            const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(want.NAME.view(), got.NAME.view());
    EXPECT_EQ(want.NUMBER.view(), got.NUMBER.view());
    EXPECT_EQ(want.AREA_C.view(), got.AREA_C.view());
    EXPECT_EQ(want.BAUD.view(), got.BAUD.view());
    EXPECT_EQ(want.SPECIAL.view(), got.SPECIAL.view());
    EXPECT_EQ(want.NETS.view(), got.NETS.view());
    EXPECT_EQ(want.MAIL.view(), got.MAIL.view());
    EXPECT_EQ(want.SFWARE.view(), got.SFWARE.view());
    EXPECT_EQ(want.SYSOP.view(), got.SYSOP.view());
    EXPECT_EQ(want.FIDO.view(), got.FIDO.view());
    EXPECT_EQ(want.ILINK.view(), got.ILINK.view());
    EXPECT_EQ(want.RSANET.view(), got.RSANET.view());
    EXPECT_EQ(want.HOURS.view(), got.HOURS.view());
    EXPECT_EQ(want.INDEX, got.INDEX);
}
