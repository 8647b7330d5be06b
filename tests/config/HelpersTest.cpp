// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/Helpers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Helpers = tazek::Config::Helpers;

namespace {

// What each conversion makes of a text: its value, or -1 when it must refuse.
struct Case
{
    // Drives the config Helpers conversions and isSize from one table. Each Case gives a text and
    // what toSize, toUint16 and toUint8 must return; -1 means the text must be refused with a
    // runtime_error that names the text and the range. Plain decimal digits pass, with leading
    // zeros allowed, up to each type's maximum. Signs, spaces, hex, fractions, exponents, trailing
    // letters, the empty text and an embedded zero byte are all refused.
    std::string text;
    int64_t size;
    int64_t uint16;
    int64_t uint8;
};

// Pairs of rows mark each limit: 255 passes toUint8 and 256 fails; 65535 and 65536 do the same for
// toUint16, and 4294967295 and 4294967296 for toSize.
const Case cases[] = {
    {"0", 0, 0, 0},
    {"7", 7, 7, 7},
    {"007", 7, 7, 7},
    {"255", 255, 255, 255},
    {"256", 256, 256, -1},
    {"65535", 65535, 65535, -1},
    {"65536", 65536, -1, -1},
    {"4294967295", 4294967295, -1, -1},
    {"4294967296", -1, -1, -1},
    {"99999999999999999999999", -1, -1, -1},
    {"", -1, -1, -1},
    {"-1", -1, -1, -1},
    {"+1", -1, -1, -1},
    {" 1", -1, -1, -1},
    {"1 ", -1, -1, -1},
    {"0x10", -1, -1, -1},
    {"1.5", -1, -1, -1},
    {"1e3", -1, -1, -1},
    {"12a", -1, -1, -1},
    {std::string("1\0", 2), -1, -1, -1},
};

template <class Convert>
void expectConversion(Convert convert, const std::string& text, int64_t expected, const std::string& range)
{
    // A nonnegative expectation must be returned as is; otherwise the call must throw
    // runtime_error, and an exception of any other type escapes the catch and fails the test.
    if (expected >= 0) {
        EXPECT_EQ(convert(text), expected) << "'" << text << "'";
        return;
    }
    try {
        convert(text);
        ADD_FAILURE() << "'" << text << "' was accepted";
    } catch (const std::runtime_error& error) {
        // what() ends at a zero byte, so a text holding one is named up to it.
        EXPECT_STREQ(error.what(), ("'" + text + "' is not a number from 0 to " + range).c_str());
    }
}

} // namespace

TEST(Helpers, eachConversionAcceptsExactlyItsDecimalRangeAndNamesTheTextOtherwise)
{
    for (const Case& c : cases) {
        expectConversion(Helpers::toSize, c.text, c.size, "4294967295");
        expectConversion(Helpers::toUint16, c.text, c.uint16, "65535");
        expectConversion(Helpers::toUint8, c.text, c.uint8, "255");
    }
}

TEST(Helpers, isSizeHoldsExactlyForTheTextsToSizeConverts)
{
    // isSize must agree with toSize on every text of the table.
    for (const Case& c : cases)
        EXPECT_EQ(Helpers::isSize(c.text), c.size >= 0) << "'" << c.text << "'";
}
