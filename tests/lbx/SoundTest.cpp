// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Sound.h"

#include "tests/support/Entries.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using tazek::Lbx::Content;
using Sound = tazek::Lbx::Content::Sound;
using namespace tazek::Test;

namespace {

// The RIFF length made to cover the whole of `bytes` again.
Bytes fixRiff(Bytes bytes)
{
    // The RIFF size at bytes 4 to 7 counts everything after that field, so it is the file size
    // minus 8, stored least significant byte first. For example, a 44-byte header with 100 samples
    // gives 144 - 8 = 136.
    const auto riff = static_cast<uint32_t>(bytes.size() - 8);
    for (unsigned int k = 0; k < 4; ++k)
        bytes[4 + k] = static_cast<char>(riff >> (8 * k));
    return bytes;
}

// `wave` with a chunk of `extra` bytes between the format and the data chunks.
Bytes withChunk(Bytes bytes, const std::string& id, unsigned int extra)
{
    Bytes chunk;
    putText(chunk, id);
    put4(chunk, extra);
    // The chunk body is padded to an even length while its size field keeps the odd count: extra 3
    // writes 4 'j' bytes.
    chunk.insert(chunk.end(), extra + (extra & 1), 'j');
    // Offset 36 is where the 16-byte format chunk of `wave` ends (12 + 8 + 16), so the new chunk
    // sits just before the data chunk.
    bytes.insert(bytes.begin() + 36, chunk.begin(), chunk.end());
    return fixRiff(bytes);
}

std::unique_ptr<Content> created(const Bytes& file)
{
    return std::unique_ptr<Content>(Sound::create(file.data(), static_cast<unsigned int>(file.size())));
}

} // namespace

TEST(Sound, infoGivesRateChannelsBitsAndDuration)
{
    // Duration is sample frames over rate. 11025 frames at 44100 Hz gives 0.25 s, and 5512 frames
    // at 11025 Hz gives 0.4999, shown as 0.50 s. A LIST chunk before the data does not change the
    // count.
    const std::pair<Bytes, std::string> cases[] = {
        {wave(22050), "22050 Hz, mono, 8-bit, 1.00 s"},
        {wave(11025, 44100, 2), "44100 Hz, stereo, 8-bit, 0.25 s"},
        {wave(5512, 11025, 1, 16), "11025 Hz, mono, 16-bit, 0.50 s"},
        {withChunk(wave(2205), "LIST", 3), "22050 Hz, mono, 8-bit, 0.10 s"},
    };
    for (const auto& [bytes, info] : cases) {
        std::unique_ptr<Content> content = entry(bytes);
        ASSERT_EQ(content->type(), Content::SOUND) << info;
        EXPECT_EQ(content->contentInfo(), info);
    }
    // Four stereo frames are 8 sample bytes, which start right after the 44-byte header.
    std::unique_ptr<Content> content = entry(wave(4, 22050, 2));
    EXPECT_EQ(content->sound()->sampleBytes(), 8u);
    EXPECT_EQ(content->sound()->samples(), content->data() + 44);
}

TEST(Sound, aDataChunkLongerThanTheEntryIsCutAndAMissingOneSaidSo)
{
    // `wave(100)` is 144 bytes. Cut to 60, it leaves only 16 of the 100 sample bytes that the data
    // chunk claims, and sampleBytes reports those 16.
    Bytes truncated = wave(100);
    truncated.resize(60);
    std::unique_ptr<Content> content = entry(fixRiff(truncated));
    ASSERT_EQ(content->type(), Content::SOUND);
    EXPECT_EQ(content->sound()->sampleBytes(), 16u);

    const Bytes empty = wave(0);
    // The first 36 bytes hold the RIFF header and the format chunk but no data chunk, so info
    // shows "no data" instead of a duration.
    const Bytes noData = fixRiff(Bytes(empty.begin(), empty.begin() + 36));
    EXPECT_EQ(entry(noData)->contentInfo(), "22050 Hz, mono, 8-bit, no data");
}

TEST(Sound, createKeepsTheFormatAndSamplesInTheGamesLayout)
{
    // create drops the LIST chunk and rewrites the file in the plain 44-byte layout. Five stereo
    // frames are 10 sample bytes.
    Bytes file = withChunk(wave(5, 11025, 2), "LIST", 5);
    std::unique_ptr<Content> sound = created(file);
    EXPECT_EQ(bytesOf(*sound), wave(5, 11025, 2));
    EXPECT_EQ(sound->sound()->sampleBytes(), 10u);
    // An odd data chunk is padded to an even size, with silence.
    Bytes padded = wave(7);
    // 0x80 is the midpoint of unsigned 8-bit PCM, so the pad byte is silence. fixRiff then counts
    // the added byte.
    padded.push_back(static_cast<char>(0x80));
    EXPECT_EQ(bytesOf(*created(wave(7))), fixRiff(padded));
}

TEST(Sound, aFileInTheGamesLayoutComesBackByteForByteAtEveryRateTheGameUses)
{
    for (const unsigned int rate : {22050u, 11025u, 10989u, 11000u, 44100u})
        for (const unsigned int channels : {1u, 2u}) {
            Bytes file = wave(7, rate, channels);
            // An odd data length keeps its stored pad byte, whatever it holds.
            if (channels == 1)
                file.push_back(0x37);
            file = fixRiff(file);
            EXPECT_EQ(bytesOf(*created(file)), file) << rate << " Hz, " << channels << " channels";
        }
}

TEST(Sound, createRefusesWhatTheGameCannotPlay)
{
    Bytes adpcm = wave(4);
    // Byte 20 is the format tag and byte 32 is the block align of the format chunk.
    adpcm[20] = 2;
    Bytes badAlign = wave(4);
    badAlign[32] = 3;
    const Bytes plain = wave(4);
    const std::pair<Bytes, std::string> cases[] = {
        {text("RIFX0000WAVE"), "not a WAVE file: it does not begin with RIFF and WAVE"},
        {Bytes(5, 'R'), "not a WAVE file: it does not begin with RIFF and WAVE"},
        {adpcm, "the game cannot play this WAVE file: it is not PCM (format 2), the game plays only PCM"},
        {wave(4, 22050, 1, 16), "the game cannot play this WAVE file: it has 16-bit samples, the game plays 8-bit "
                                "samples"},
        {wave(4, 22050, 3), "the game cannot play this WAVE file: it has 3 channels, the game plays mono or stereo"},
        {wave(4, 0), "the game cannot play this WAVE file: its rate is 0 Hz"},
        {badAlign, "the game cannot play this WAVE file: its block align is 3, not 1"},
        {Bytes(plain.begin(), plain.begin() + 12), "the game cannot play this WAVE file: it has no format chunk"},
        {Bytes(plain.begin(), plain.begin() + 36), "the game cannot play this WAVE file: it has no data chunk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf([&] { created(c.first); }), c.second);
}

TEST(Sound, aRateThatNoSoundOfTheArchiveUsesIsWarnedAbout)
{
    // rateWarning is empty when any sound entry uses the rate, and otherwise lists the rates in
    // use in ascending order (10989 before 22050, against entry order). Non-sound entries are
    // ignored, so an archive without sounds gets no warning.
    const std::unique_ptr<Content> fast = entry(wave(4, 22050));
    const std::unique_ptr<Content> slow = entry(wave(4, 10989, 2));
    const std::unique_ptr<Content> other = entry(text("no sound"));
    const std::vector<const Content*> entries = {other.get(), fast.get(), slow.get()};
    EXPECT_EQ(Sound::rateWarning(10989, entries), "");
    EXPECT_EQ(Sound::rateWarning(48000, entries), "no sound of the archive plays at 48000 Hz (its sounds use 10989, "
                                                  "22050 Hz)");
    EXPECT_EQ(Sound::rateWarning(48000, {other.get()}), "");
}
