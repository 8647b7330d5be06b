// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Content.h"
#include "lbx/File.h"
#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace tazek::Test {
namespace {

// Builds a name table of 20-byte slots: after putText adds a name, zeros pad it to 20, so "CLICK"
// is followed by 15 zeros, an empty name is 20 zeros, and three names make 60 bytes.
Bytes names(const std::vector<std::string>& list)
{
    Bytes bytes;
    for (const std::string& name : list) {
        putText(bytes, name);
        bytes.resize(bytes.size() + 20 - name.size(), 0);
    }
    return bytes;
}

class SoundCommandsTest : public ::testing::Test
{
protected:
    TempDir dir;
    // As the listing test shows, click plays at 22050 Hz mono and boom at 11025 Hz stereo, both
    // 8-bit; this difference in rate is what sets off the warnings below.
    const Bytes click = wave(3);
    const Bytes boom = wave(5, 11025, 2);
};

TEST_F(SoundCommandsTest, oneSoundIsExtractedAsItsWaveFile)
{
    // Entry 0 is text, so only entry 1 is a sound.
    writeFile(dir.file("A.LBX"), archive({text("no sound"), boom}));
    EXPECT_EQ(tool({"-xw", dir.file("A.LBX"), "1", "-o", dir.file("boom.wav")}).status, 0);
    EXPECT_EQ(readFile(dir.file("boom.wav")), boom);
    // Asking for a non-sound entry is refused, and no wave is written.
    EXPECT_EQ(toolError({"-xw", dir.file("A.LBX"), "0", "-o", dir.file("x.wav")}),
              dir.file("A.LBX") + "[0] is of type unknown , not sound");
}

TEST_F(SoundCommandsTest, allSoundsAreNamedFromTheNameTableOfSoundLbxWhereItHasAName)
{
    // Entry 3 has an unsafe name, entry 4 the name of entry 1 and entry 5 none.
    writeFile(dir.file("SOUND.LBX"),
              archive({names({"CLICK", "", "../ESCAPE", "CLICK"}), click, boom, click, boom, click}));
    ASSERT_EQ(tool({"-xw", dir.file("SOUND.LBX"), "-o", dir.file("out")}).status, 0);
    // Sound k takes name k - 1 from the table: entry 1 is CLICK, entry 2 has an empty name and
    // becomes SOUND_2, "../ESCAPE" becomes ___ESCAPE, entry 4 repeats CLICK and becomes SOUND_4,
    // and entry 5 is past the table; the list is in sorted order.
    EXPECT_EQ(listFolder(dir.file("out")),
              (std::vector<std::string>{"CLICK.wav", "SOUND_2.wav", "SOUND_4.wav", "SOUND_5.wav", "___ESCAPE.wav"}));
    EXPECT_EQ(readFile(dir.file("out/SOUND_2.wav")), boom);

    // The table is only read in SOUND.LBX, so the sound of this archive is named after the archive
    // and its index.
    writeFile(dir.file("CMBTSFX.LBX"), archive({names({"NOT", "USED"}), click}));
    ASSERT_EQ(tool({"-xw", dir.file("CMBTSFX.LBX"), "-o", dir.file("other")}).status, 0);
    EXPECT_EQ(listFolder(dir.file("other")), std::vector<std::string>{"CMBTSFX_1.wav"});
}

TEST_F(SoundCommandsTest, aWaveFileReplacesASoundOrIsRefusedWithTheArchiveUntouched)
{
    const std::string lbx = dir.file("SOUND.LBX");
    writeFile(lbx, archive({names({"A"}), click}));
    const Bytes before = readFile(lbx);
    writeFile(dir.file("deep.wav"), wave(4, 22050, 1, 16));
    // A 16-bit wave is refused because the game plays only 8-bit samples; the second run then
    // checks that a non-sound entry is refused too.
    EXPECT_EQ(toolError({"-rs", lbx, "1", dir.file("deep.wav")}),
              "the game cannot play this WAVE file: it has 16-bit samples, the game plays 8-bit samples");
    EXPECT_EQ(toolError({"-rs", lbx, "0", dir.file("deep.wav")}), lbx + "[0] is of type unknown , not sound");
    EXPECT_EQ(readFile(lbx), before);

    writeFile(dir.file("boom.wav"), boom);
    // A rate that no sound of the archive uses is only a warning: the replacement is still
    // written, and every message goes to the error stream.
    const tazek::Test::Run r = tool({"-rs", lbx, "1", dir.file("boom.wav")});
    EXPECT_EQ(r.err, "warning: no sound of the archive plays at 11025 Hz (its sounds use 22050 Hz)\n"
                     "1 sound changed, written to '" +
                         lbx + "'\n");
    EXPECT_EQ(r.out, "");
    // Entry 1 must now hold exactly the bytes of boom.
    std::unique_ptr<Lbx::Content> replaced(Lbx::File::at(lbx, 1));
    EXPECT_EQ(Bytes(replaced->data(), replaced->data() + replaced->size()), boom);
}

TEST_F(SoundCommandsTest, anUnchangedSoundGoesBackExactlyAndAnUnusedRateIsWarnedAbout)
{
    const std::string lbx = dir.file("SOUND.LBX");
    // Seven samples and the pad byte the game stores.
    Bytes odd = wave(7, 10989);
    odd.push_back(static_cast<char>(0x80));
    // RIFF keeps the file size minus 8 at byte 4; the wave is small enough that the low byte holds
    // it, and adding the pad byte raises that value by one.
    odd[4] = static_cast<char>(odd.size() - 8);
    writeFile(lbx, archive({names({"ODD", "BOOM"}), odd, boom}));
    // Both sounds are extracted, then each is put back from its own exported file; both runs must
    // report no change, and the stored bytes, including the pad of ODD, must stay as they were.
    ASSERT_EQ(tool({"-xw", lbx, "-o", dir.file("out")}).status, 0);
    for (const char* name : {"ODD", "BOOM"}) {
        const tazek::Test::Run r =
            tool({"-rs", lbx, name[0] == 'O' ? "1" : "2", dir.file("out/" + std::string(name) + ".wav")});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "nothing changed in '" + lbx + "'\n");
    }
    for (const unsigned int i : {1u, 2u}) {
        std::unique_ptr<Lbx::Content> back(Lbx::File::at(lbx, i));
        EXPECT_EQ(Bytes(back->data(), back->data() + back->size()), i == 1 ? odd : boom);
    }

    writeFile(dir.file("fast.wav"), wave(4, 44100, 2));
    const tazek::Test::Run r = tool({"-rs", lbx, "2", dir.file("fast.wav")});
    EXPECT_EQ(r.status, 0);
    // The warning lists every rate the archive's sounds use, here 10989 and 11025; the name table
    // is not a sound and adds no rate.
    EXPECT_EQ(r.err, "warning: no sound of the archive plays at 44100 Hz (its sounds use 10989, 11025 Hz)\n"
                     "1 sound changed, written to '" +
                         lbx + "'\n");
}

TEST_F(SoundCommandsTest, theListingAndTheDescriptionNameTheSoundsOfSoundLbx)
{
    const std::string lbx = dir.file("SOUND.LBX");
    writeFile(lbx, archive({names({"CLICK", "", "NEW"}), click, boom}));
    const std::string listing = tool({"-l", lbx}).out;
    // The listing ends its lines with CR LF; entry 0's 60 bytes are three slots of 20, entry 1
    // shows the name CLICK and entry 2, whose name is empty, shows none.
    EXPECT_NE(listing.find("\r\n"
                           "    0   unknown         60    name table, 3 names\r\n"
                           "    1     sound         47    CLICK, 22050 Hz, mono, 8-bit, 0.00 s\r\n"
                           "    2     sound         54    11025 Hz, stereo, 8-bit, 0.00 s\r\n"),
              std::string::npos)
        << listing;
    // The description of a single entry ends with a plain line feed, unlike the listing.
    EXPECT_EQ(tool({"-i", lbx, "1"}).out, "  sound         47    CLICK, 22050 Hz, mono, 8-bit, 0.00 s\n");
    EXPECT_EQ(tool({"-i", lbx, "0"}).out, "unknown         60    name table, 3 names\n");
}

// A sound put back as it was extracted changes nothing: the archive keeps its bytes, untagged.
TEST_F(SoundCommandsTest, anUnchangedSoundLeavesTheArchiveUntouched)
{
    const std::string lbx = dir.file("SOUND.LBX");
    writeFile(lbx, archive({names({"A"}), wave(4)}));
    const Bytes before = readFile(lbx);
    ASSERT_EQ(tool({"-xw", lbx, "1", "-o", dir.file("a.wav")}).status, 0);
    // With the output set either to the archive itself or to a new copy, the written file must
    // equal the original archive byte for byte.
    for (const std::string& out : {lbx, dir.file("copy.lbx")}) {
        const auto r = tool({"-rs", lbx, "1", dir.file("a.wav"), "-o", out});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(out), before);
    }
}

} // namespace
} // namespace tazek::Test
