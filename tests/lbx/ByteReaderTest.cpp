// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/ByteReader.h"

#include <gtest/gtest.h>

using tazek::Lbx::ByteReader;

namespace {

const char bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};

TEST(ByteReader, readsLittleEndianValuesInOrder)
{
    ByteReader reader(bytes, sizeof bytes);
    EXPECT_EQ(reader.read1(), 0x01);
    // Little-endian: bytes 0x02 then 0x03 read as 0x0302.
    EXPECT_EQ(reader.read2(), 0x0302);
    EXPECT_EQ(reader.read4(), 0x07060504u);
    EXPECT_TRUE(reader.good());
    EXPECT_TRUE(reader.atEnd());
}

TEST(ByteReader, aReadPastTheEndReadsNothingAndFailsForGood)
{
    ByteReader reader(bytes, sizeof bytes, 5);
    // Starting at 5, four bytes are asked for but two remain, so nothing is read and the position
    // stays 5.
    EXPECT_EQ(reader.read4(), 0u);
    EXPECT_FALSE(reader.good());
    EXPECT_EQ(reader.position(), 5u);
    EXPECT_EQ(reader.read1(), 0u) << "a failed reader stays failed although one byte is left";
    EXPECT_EQ(reader.left(), 0u);
}

TEST(ByteReader, seekAndTakeStayInsideTheBytes)
{
    ByteReader reader(bytes, sizeof bytes);
    reader.seek(sizeof bytes);
    EXPECT_TRUE(reader.good()) << "the end itself is a place to stand";
    // At the end, take(1) gives nullptr rather than a pointer past the bytes.
    EXPECT_EQ(reader.take(1), nullptr);
    ByteReader again(bytes, sizeof bytes);
    again.skip(2);
    // take gives a pointer into the given bytes, here at offset 2 after the skip.
    EXPECT_EQ(again.take(3), bytes + 2);
    again.seek(sizeof bytes + 1);
    EXPECT_FALSE(again.good());
    EXPECT_FALSE(ByteReader(bytes, 2, 3).good()) << "a start beyond the end is a failure at once";
}

} // namespace
