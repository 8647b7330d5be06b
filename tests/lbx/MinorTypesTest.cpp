// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Empty.h"
#include "lbx/Write.h"
#include "tests/support/Entries.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using tazek::Lbx::Content;
using namespace tazek::Test;

namespace {

const std::string placeholder = "cats rule dogs drool\r\n";

// Builds an entry of exactly size bytes that starts with two 16-bit values and is zero after them;
// for example, 407 bytes starting 13, 31 is a 4-byte head followed by room for 13 records of 31
// bytes, since 4 + 13 * 31 = 407.
Bytes withHead(unsigned int size, uint16_t first, uint16_t second)
{
    Bytes bytes;
    put2(bytes, first);
    put2(bytes, second);
    bytes.resize(size, 0);
    return bytes;
}

// Fills with 7 so only the last four bytes are zero, then sets the final byte; for example,
// endingIn(57, 1) ends in 00 00 00 01. Size must be at least 4.
Bytes endingIn(unsigned int size, uint8_t last)
{
    Bytes bytes(size, 7);
    std::fill(bytes.end() - 4, bytes.end(), 0);
    bytes.back() = static_cast<char>(last);
    return bytes;
}

// Takes the bytes by value so each case damages its own copy and the shared wave stays intact for
// the other cases.
Bytes changed(Bytes bytes, size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

struct Case
{
    std::string what;
    Bytes bytes;
    Content::TYPE type;
};

} // namespace

// Each size is checked on both sides; for example, a leader table is 4 + 67 * 59 = 3957 bytes, and
// 3956 and 3958 both fall back to UNKNOWN.
TEST(MinorTypes, eachViewAcceptsExactlyItsSizesAndFixedValues)
{
    Bytes sound = wave(0);
    // One byte past the wave's own length field is enough to reject it, so a sound's size must
    // match its header exactly.
    Bytes longer = sound;
    longer.push_back(0);
    // The wave cases alter bytes 0, 8 and 15, which hit the RIFF tag, the WAVE tag and the last
    // byte of the first chunk's identifier, so each of the three checks is exercised alone.
    const Case cases[] = {
        {"no bytes", Bytes(), Content::EMPTY},
        {"the placeholder", text(placeholder), Content::EMPTY},
        {"the placeholder with a bare line feed", text("cats rule dogs drool\n"), Content::UNKNOWN},
        {"other 22 bytes", text("cats rule dogs drool\n\r"), Content::UNKNOWN},
        {"a 44-byte wave", sound, Content::SOUND},
        {"a wave with a byte more than its length says", longer, Content::UNKNOWN},
        {"the first 16 bytes of a wave", Bytes(sound.begin(), sound.begin() + 16), Content::UNKNOWN},
        {"a wave without RIFF", changed(sound, 0, 'X'), Content::UNKNOWN},
        {"a wave without WAVE", changed(sound, 8, 'X'), Content::UNKNOWN},
        {"a wave whose first chunk is not fmt", changed(sound, 15, 'X'), Content::UNKNOWN},
        {"3956 bytes", Bytes(3956, 0), Content::UNKNOWN},
        {"3957 bytes", Bytes(3957, 0), Content::LEADER},
        {"3958 bytes", Bytes(3958, 0), Content::UNKNOWN},
        {"407 bytes beginning 13, 31", withHead(407, 13, 31), Content::RACE},
        {"407 bytes beginning 13, 30", withHead(407, 13, 30), Content::UNKNOWN},
        {"406 bytes beginning 13, 31", withHead(406, 13, 31), Content::UNKNOWN},
        {"56 bytes ending in four zeros", endingIn(56, 0), Content::ABCOST},
        {"57 bytes ending in four zeros", endingIn(57, 0), Content::ABCOST},
        {"57 bytes ending in 00 00 00 01", endingIn(57, 1), Content::UNKNOWN},
        {"55 bytes ending in four zeros", endingIn(55, 0), Content::UNKNOWN},
        {"58 bytes ending in four zeros", endingIn(58, 0), Content::UNKNOWN},
    };
    // Comparing the type names rather than the enum values makes a failure print readable names,
    // and the streamed description says which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(entry(c.bytes)->typeStr(), Content::typeStr(c.type)) << c.what;
}

TEST(MinorTypes, leaderRaceAndAbcostNameThemselvesAndASoundGivesItsFormat)
{
    EXPECT_EQ(entry(Bytes(3957, 0))->contentInfo(), "Leader");
    EXPECT_EQ(entry(withHead(407, 13, 31))->contentInfo(), "Race");
    EXPECT_EQ(entry(endingIn(56, 0))->contentInfo(), "Abcost");
    // A sound reports its rate, channels, sample width and length rounded to two decimals, while
    // the placeholder reports nothing at all.
    EXPECT_EQ(entry(wave(3))->contentInfo(), "22050 Hz, mono, 8-bit, 0.00 s");
    EXPECT_EQ(entry(text(placeholder))->contentInfo(), "");
}

TEST(MinorTypes, emptyEntriesAreCreatedWithOrWithoutThePlaceholder)
{
    // create() with no argument gives a zero-byte entry, while create(true) gives one holding the
    // 22-byte placeholder.
    std::unique_ptr<Content> none(Content::Empty::create());
    std::unique_ptr<Content> placeheld(Content::Empty::create(true));
    EXPECT_EQ(none->type(), Content::EMPTY);
    EXPECT_EQ(none->size(), 0u);
    EXPECT_EQ(placeheld->type(), Content::EMPTY);
    EXPECT_EQ(bytesOf(*placeheld), text(placeholder));
    // Asking an empty entry for text must throw, and ADD_FAILURE records the case where no
    // exception comes.
    try {
        none->text();
        ADD_FAILURE() << "an empty entry passed as text";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "created empty is of type empty , not text");
    }
}

TEST(MinorTypes, emptyEntriesAreRecreatedByteForByteWithoutReports)
{
    // Both forms of an empty entry must survive debugCreate unchanged, down to the placeholder's
    // carriage return.
    for (const Bytes& bytes : {Bytes(), text(placeholder)}) {
        std::unique_ptr<Content> original = entry(bytes);
        // Capturing stderr around the recreation lets the check require that nothing at all is
        // printed.
        testing::internal::CaptureStderr();
        std::unique_ptr<Content> recreated(original->debugCreate());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(recreated->type(), Content::EMPTY);
        EXPECT_EQ(bytesOf(*recreated), bytes);
    }
}
