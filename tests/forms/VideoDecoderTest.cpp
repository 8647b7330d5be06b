// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/VideoDecoder.h"
#include "tests/support/Smacker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace tazek::Test {
namespace {

using Tool::VideoDecoder;
using Film = SmackerFilm;

// Checks VideoDecoder against a small Smacker film from the test support code. open() reads the
// film from a file, and each read() fills a Frame with pixel indices and the palette; read()
// returns false after the last frame, and sound() then gives all of the audio. SmackerFilm
// provides the expected indices, colours and samples.
TEST(VideoDecoder, givesEachFramesIndicesAndPaletteAndTheWholeSound)
{
    TempDir dir;
    const std::string film = dir.file("INTRO.LBX");
    writeFile(film, smackerFilm());
    std::unique_ptr<VideoDecoder> decoder = VideoDecoder::open(film);
    VideoDecoder::Frame frame;
    for (unsigned int k = 0; k < 2; ++k) {
        ASSERT_TRUE(decoder->read(frame)) << k;
        ASSERT_EQ(frame.width, Film::SIDE);
        ASSERT_EQ(frame.height, Film::SIDE);
        for (uint32_t y = 0; y < Film::SIDE; ++y)
            for (uint32_t x = 0; x < Film::SIDE; ++x)
                EXPECT_EQ(frame.pixels[y * Film::SIDE + x], Film::index(k, x, y)) << k << " " << x << "," << y;
        for (uint8_t index = 0; index < 3; ++index) {
            const std::array<uint8_t, 4> colour = Film::colour(k, index);
            // Colours are 4 bytes per palette index, and only the first three indices are
            // compared.
            EXPECT_TRUE(std::equal(colour.begin(), colour.end(), frame.colors.begin() + 4 * index))
                << k << " " << index;
        }
    }
    // A third read must fail, because the film has two frames.
    EXPECT_FALSE(decoder->read(frame));
    const VideoDecoder::Sound sound = decoder->sound();
    EXPECT_EQ(sound.rate, Film::SAMPLE_RATE);
    EXPECT_EQ(sound.channels, 1u);
    EXPECT_EQ(sound.bits, 8u);
    const std::vector<uint8_t> samples = Film::samples();
    EXPECT_EQ(Bytes(samples.begin(), samples.end()), sound.samples);
}

TEST(VideoDecoder, refusesALyingHeaderBeforeDecoding)
{
    TempDir dir;
    const std::string film = dir.file("INTRO.LBX");
    Bytes lying = smackerFilm();
    // After byte 8 is zeroed, the message shows a height of 0, so open() must refuse the film
    // before it decodes any frame.
    lying[8] = 0;
    writeFile(film, lying);
    EXPECT_EQ(messageOf([&] { VideoDecoder::open(film); }),
              "'" + film + "' is not a valid video (its size 8 x 0 is not between 1 and 4096 a side)");
}

} // namespace
} // namespace tazek::Test
