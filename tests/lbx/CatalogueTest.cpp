// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/File.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using tazek::Lbx::File;

TEST(Catalogue, namesAndNumbersMatchAtTheEndsAndOutsideTheTable)
{
    // 0 and 417 are the first and last numbers; 418 is LBX_UNKNOWN, and any number outside the
    // table is named unknown.
    EXPECT_EQ(File::LBX_FILE_NAME(File::LBX_FILE(0)), "AMEBAFIN");
    EXPECT_EQ(File::LBX_FILE_NAME(File::LBX_FILE(417)), "WININFIN");
    EXPECT_EQ(File::LBX_FILE_NAME(File::LBX_UNKNOWN), "unknown");
    EXPECT_EQ(File::LBX_FILE_NAME(File::LBX_FILE(1000)), "unknown");
    EXPECT_EQ(File::LBX_FILE_NAME(File::LBX_FILE(-1)), "unknown");
    EXPECT_EQ(File::LBX_UNKNOWN, 418);
    EXPECT_EQ(File::FONTS, 64);
    // TANM_001 to TANM_213 take the 213 numbers 198 to 410.
    EXPECT_EQ(File::TANM_001, 198);
    EXPECT_EQ(File::TANM_213, 410);
    EXPECT_EQ(File::LBX_FILE_NAME(File::SR_RC_TR), "SR_RC_TR");
}

TEST(Catalogue, lookupMatchesTheWholeNameExactly)
{
    EXPECT_EQ(File::LBX_ENUM("FONTS"), File::FONTS);
    // Lookup is case-sensitive and takes no extension, spaces or prefix; the name unknown itself
    // gives LBX_UNKNOWN.
    for (const char* name : {"fonts", "FONTS.LBX", "", " FONTS", "FONT", "unknown"})
        EXPECT_EQ(File::LBX_ENUM(name), File::LBX_UNKNOWN) << name;
}

TEST(Catalogue, everyNameIsAShortUpperCaseNameInAscendingOrderAndLeadsBackToItsNumber)
{
    std::string previous;
    for (int value = 0; value < File::LBX_UNKNOWN; ++value) {
        std::string name = File::LBX_FILE_NAME(File::LBX_FILE(value));
        EXPECT_LE(name.size(), 8u) << name;
        for (char c : name)
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
                        c == '_')
                << name;
        // Strictly ascending, so no name appears twice.
        EXPECT_LT(previous, name);
        EXPECT_EQ(File::LBX_ENUM(name), value);
        previous = name;
    }
}
