// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/SoundNames.h"

#include "lbx/File.h"
#include "tests/support/Entries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using tazek::Lbx::Content;
using tazek::Lbx::SoundNames;
using namespace tazek::Test;

namespace {

// Builds a name table: each name is written and then zero-filled or cut to SoundNames::RECORD_SIZE
// bytes, so a name exactly as long as a record, like the twenty X's below, gets no terminating
// zero.
Bytes table(const std::vector<std::string>& names)
{
    Bytes bytes;
    for (const std::string& name : names) {
        const size_t start = bytes.size();
        putText(bytes, name);
        bytes.resize(start + SoundNames::RECORD_SIZE, 0);
    }
    return bytes;
}

} // namespace

TEST(SoundNames, recordsAreTwentyBytesEachCutAtTheirFirstZero)
{
    // The twenty-X record has no zero and comes back whole. The 4-byte "tail" is shorter than a
    // record and is absent from the expected list, so a partial trailing record is dropped.
    Bytes bytes = table({"CLICK", "EXPLOSION_NINETEEN!", "BEEP", std::string(20, 'X')});
    putText(bytes, "tail");
    EXPECT_EQ(SoundNames::records(bytes.data(), static_cast<unsigned int>(bytes.size())),
              (std::vector<std::string>{"CLICK", "EXPLOSION_NINETEEN!", "BEEP", std::string(20, 'X')}));
}

TEST(SoundNames, onlyEntryZeroOfSoundLbxNamesTheEntriesAfterIt)
{
    const std::unique_ptr<Content> names = entry(table({"BUTTON1", "", "NEW"}));
    const std::unique_ptr<Content> sound = entry(wave(22050));
    // Only entry 0 of a file named sound.lbx, in either case, whose bytes hold a name table
    // passes. A wave at entry 0, entry 1 or a STREAM.LBX path is refused.
    EXPECT_TRUE(SoundNames::isTable("/games/moo2/sound.lbx", 0, *names));
    EXPECT_FALSE(SoundNames::isTable("/games/moo2/SOUND.LBX", 1, *names));
    EXPECT_FALSE(SoundNames::isTable("/games/moo2/SOUND.LBX", 0, *sound));
    EXPECT_FALSE(SoundNames::isTable("/games/moo2/STREAM.LBX", 0, *names));

    const SoundNames named("SOUND.LBX", *names);
    // Entry i takes name record i - 1: entry 1 gets "BUTTON1", entry 2 gets the empty record 1,
    // and entry 0 and entry 9 (past the 3 records) get "".
    EXPECT_EQ(named.of(1), "BUTTON1");
    EXPECT_EQ(named.of(2), "");
    EXPECT_EQ(named.of(0), "");
    EXPECT_EQ(named.of(9), "");
    // 60 bytes is 3 records of 20 bytes each.
    EXPECT_EQ(named.info(0, *names), "unknown         60    name table, 3 names");
    // The size 22094 is the 44-byte wave header plus 22050 one-byte samples. The name goes before
    // the sound's own info.
    EXPECT_EQ(named.info(1, *sound), "  sound      22094    BUTTON1, 22050 Hz, mono, 8-bit, 1.00 s");
    // Entry 2 has an empty name, so its info falls back to the content's plain info.
    EXPECT_EQ(named.info(2, *sound), sound->info());
    // A SoundNames built for another archive name changes no info.
    EXPECT_EQ(SoundNames("STREAM.LBX", *names).info(0, *names), names->info());
    EXPECT_EQ(SoundNames("STREAM.LBX", *names).info(1, *sound), sound->info());
}
