// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Video.h"

#include "tests/support/Smacker.h"

#include <gtest/gtest.h>

#include <string>

using tazek::Lbx::Video;
using namespace tazek::Test;

namespace {

// The name "film" is what every validation message quotes.
Video video(const Bytes& bytes)
{
    return Video("film", bytes.data(), bytes.size());
}

// `bytes` with the 32-bit word at `offset` replaced.
Bytes with(Bytes bytes, size_t offset, uint32_t value)
{
    // Writes the word least significant byte first. The tests use it to corrupt header fields at
    // offsets 4 and 8 (size), 12 (frames), 52, 72 (audio track 0) and 104 (first frame size).
    for (unsigned int k = 0; k < 4; ++k)
        bytes[offset + k] = static_cast<char>(value >> (8 * k));
    return bytes;
}

} // namespace

TEST(Video, infoGivesSizeFramesTimeDurationAndEveryTrack)
{
    // A negative frame field counts tens of microseconds (-7692 gives 76.92 ms), a positive one
    // counts milliseconds, and 0 gives 100 ms. Duration is frames × frame time: 1407 × 76.92 ms =
    // 108.23 s. Flags 4 and 2 double the shown height, flag 1 adds a ring frame, and audio numbers
    // follow the track's slot, so the second slot is audio 1.
    const std::pair<SmackerHeader, std::string> cases[] = {
        {{480, 160, 1407, -7692, 4, {22050 | SMK_PRESENT | SMK_COMPRESSED}},
         "480 x 160 shown 480 x 320, 1407 frames of 76.92 ms (13.00 a second), 108.23 s, audio 0: 22050 Hz, mono, "
         "8-bit, compressed"},
        {{288, 208, 133, -7692, 2, {11025 | SMK_PRESENT | SMK_COMPRESSED | SMK_STEREO}},
         "288 x 208 shown 288 x 416, 133 frames of 76.92 ms (13.00 a second), 10.23 s, audio 0: 11025 Hz, stereo, "
         "8-bit, compressed"},
        {{64, 48, 20, 50, 1, {0, 44100 | SMK_PRESENT | SMK_16_BITS}},
         "64 x 48, 20 frames and a ring frame of 50.00 ms (20.00 a second), 1.00 s, audio 1: 44100 Hz, mono, 16-bit, "
         "uncompressed"},
        {{8, 8, 5, 0, 0, {}}, "8 x 8, 5 frames of 100.00 ms (10.00 a second), 0.50 s, no audio"},
    };
    for (const auto& [header, info] : cases)
        EXPECT_EQ(video(smackerHeader(header)).info(), info);
}

TEST(Video, detailsLabelTheSameFacts)
{
    const Video film = video(smackerHeader({480, 160, 1407, -7692, 4, {22050 | SMK_PRESENT | SMK_COMPRESSED}}));
    const std::vector<std::pair<std::string, std::string>> details = {
        {"size", "480 x 160 shown 480 x 320"},
        {"frames", "1407 frames"},
        {"frame time", "76.92 ms (13.00 a second)"},
        {"duration", "108.23 s"},
        {"audio 0", "22050 Hz, mono, 8-bit, compressed"},
    };
    EXPECT_EQ(film.details(), details);
    // frameMicroseconds is -7692 × -10.
    EXPECT_EQ(film.shownHeight(), 320u);
    EXPECT_EQ(film.frameMicroseconds(), 76920u);
}

TEST(Video, rejectsHeadersThatLie)
{
    const Bytes good = smackerHeader({});
    Bytes badSignature = good;
    // Changing byte 3 leaves a signature that is neither SMK2 nor SMK4.
    badSignature[3] = '3';
    Bytes cut = good;
    cut.pop_back();
    // The table need is 104 header bytes plus 5 per frame plus the count at offset 52, taken wide
    // enough not to wrap: 104 + 5 × 4294967295 = 21474836579. `good` has 3 frames, so it needs 119
    // bytes and is 119 long.
    const std::pair<Bytes, std::string> cases[] = {
        {Bytes(good.begin(), good.begin() + 103), "too small for its header: 103 of 104 bytes"},
        {badSignature, "it does not begin with SMK2 or SMK4"},
        {with(good, 4, 0), "its size 0 x 160 is not between 1 and 4096 a side"},
        {with(good, 8, 5000), "its size 480 x 5000 is not between 1 and 4096 a side"},
        {with(good, 12, 0), "it has no frames"},
        {cut, "its frame tables and trees need 119 bytes, the file has 118"},
        {with(good, 12, 0xFFFFFFFF), "its frame tables and trees need 21474836579 bytes, the file has 119"},
        {with(good, 52, 1), "its frame tables and trees need 120 bytes, the file has 119"},
        {with(good, 104, 8), "its frames need 8 bytes after the tables, 0 follow"},
        {with(good, 72, SMK_PRESENT), "audio track 0 has no rate"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(messageOf([&] { video(one.first); }), "'film' is not a valid video (" + one.second + ")");
    // The flags of a frame size are no bytes.
    EXPECT_EQ(video(with(good, 104, 3)).frames(), 3u);
}

TEST(Video, isReadFromAFileAndRecognisedByItsSignature)
{
    TempDir dir;
    const std::string path = dir.file("INTRO.LBX");
    writeFile(path, smackerFilm());
    // Recognition reads the file: a 3-byte "SMK" file and a missing path are both not videos. The
    // constructor gives a different message for each.
    EXPECT_TRUE(Video::isVideo(path));
    const Video film(path);
    EXPECT_EQ(film.width(), 8u);
    EXPECT_EQ(film.fileSize(), smackerFilm().size());
    ASSERT_EQ(film.tracks().size(), 1u);
    EXPECT_EQ(film.tracks()[0].rate, 22050u);

    writeFile(path, text("SMK"));
    EXPECT_FALSE(Video::isVideo(path));
    EXPECT_FALSE(Video::isVideo(dir.file("missing")));
    EXPECT_EQ(messageOf([&] { Video{path}; }),
              "'" + path + "' is not a valid video (too small for its header: 3 of 104 bytes)");
    EXPECT_EQ(messageOf([&] { Video{dir.file("missing")}; }), "could not open '" + dir.file("missing") + "'");
}
