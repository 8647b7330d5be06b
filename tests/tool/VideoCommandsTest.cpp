// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Convert.h"
#include "forms/IndexedImage.h"
#include "forms/VideoDecoder.h"
#include "lbx/Content.h"
#include "lbx/Sound.h"
#include "tests/support/Entries.h"
#include "tests/support/Smacker.h"
#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace tazek::Test {
namespace {

using Tool::VideoDecoder;
using Film = SmackerFilm;

// Where the second frame's palette chunk begins: after the header, two frames' tables, the trees
// and the first frame.
constexpr size_t SECOND_FRAME = 104 + 10 + 12 + 24;

// Each test starts with a fresh copy of the test film written as INTRO.LBX; `dir` is declared
// before `film` so the path can be built from it.
class VideoCommands : public ::testing::Test
{
protected:
    VideoCommands() { writeFile(film, smackerFilm()); }

    TempDir dir;
    const std::string film = dir.file("INTRO.LBX");
};

TEST_F(VideoCommands, extractWritesASheetOfThePicturesAndTheSoundAsWave)
{
    const std::string out = dir.file("intro.png");
    // Besides the picture sheet, the tool writes intro.wav next to it, named after the output
    // path.
    const tazek::Test::Run extracted = tool({"-xv", film, "-o", out});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    uint32_t columns = 0;
    uint32_t rows = 0;
    // Asks the tool's own layout how many columns and rows 2 frames take, so the expected sheet
    // size cannot drift away from what the tool does.
    Tool::Convert::grid(2, &columns, &rows);
    const Image sheet = readImage(out);
    ASSERT_EQ(sheet.width, columns * Film::SIDE);
    ASSERT_EQ(sheet.height, rows * Film::SIDE);
    for (unsigned int k = 0; k < 2; ++k)
        for (uint32_t y = 0; y < Film::SIDE; ++y)
            for (uint32_t x = 0; x < Film::SIDE; ++x) {
                // Frame k sits in column k % columns and row k / columns; if there were 2 columns,
                // frame 1 would start SIDE pixels right of frame 0.
                const uint32_t sx = (k % columns) * Film::SIDE + x;
                const uint32_t sy = (k / columns) * Film::SIDE + y;
                const std::array<uint8_t, 4> colour = Film::colour(k, Film::index(k, x, y));
                EXPECT_TRUE(std::equal(colour.begin(), colour.end(), &sheet.pixels[(sy * sheet.width + sx) * 4]))
                    << k << " " << x << "," << y;
            }

    // The wave is read back as archive content and must be 8-bit mono PCM at the film's rate,
    // holding exactly the film's samples.
    std::unique_ptr<Lbx::Content> wave(new Lbx::Content(dir.file("intro.wav")));
    ASSERT_EQ(wave->type(), Lbx::Content::SOUND);
    const Lbx::Content::Sound& sound = *wave->sound();
    EXPECT_EQ(sound.format(), Lbx::Content::Sound::PCM);
    EXPECT_EQ(sound.rate(), Film::SAMPLE_RATE);
    EXPECT_EQ(sound.channels(), 1u);
    EXPECT_EQ(sound.bits(), 8u);
    const std::vector<uint8_t> samples = Film::samples();
    ASSERT_EQ(sound.sampleBytes(), samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), reinterpret_cast<const uint8_t*>(sound.samples())));
}

TEST_F(VideoCommands, extractWithFramesWritesEachPictureWithItsOwnPalette)
{
    // The long forms of -xv and -f; frame files take the output name plus a four-digit frame
    // number, and the wave is written as in sheet mode.
    const tazek::Test::Run extracted = tool({"--extract-video", film, "--frames", "-o", dir.file("intro.png")});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_EQ(listFolder(dir.path()),
              std::vector<std::string>({"INTRO.LBX", "intro-0000.png", "intro-0001.png", "intro.wav"}));
    for (unsigned int k = 0; k < 2; ++k) {
        const Tool::IndexedImage image = Tool::IndexedImage::read(dir.file("intro-000" + std::to_string(k) + ".png"));
        ASSERT_EQ(image.width, Film::SIDE);
        for (uint32_t y = 0; y < Film::SIDE; ++y)
            for (uint32_t x = 0; x < Film::SIDE; ++x)
                EXPECT_EQ(image.pixels[y * Film::SIDE + x], Film::index(k, x, y));
        const std::array<uint8_t, 4> colour = Film::colour(k, 1);
        // Colour 1 sits at bytes 4 to 7 of the palette and must match frame k's own colour, so
        // each file carries its frame's palette.
        EXPECT_TRUE(std::equal(colour.begin(), colour.end(), image.colors.begin() + 4)) << k;
    }
}

TEST_F(VideoCommands, aFailedExtractionSaysWhyAndLeavesNoFile)
{
    Bytes lying = smackerFilm();
    lying[105] = 1; // 256 bytes more in the first frame
    Bytes noTrees = smackerFilm();
    noTrees[114] = 0; // no tree at all
    Bytes badFrame = smackerFilm();
    badFrame[SECOND_FRAME] = '\xFF'; // a palette larger than its frame
    // The first film fails a size check before any decoding and names the bytes it needs and the
    // bytes it has; the other two fail inside the decoder, whose reason is passed on after the
    // tool's own words.
    const std::pair<Bytes, std::string> cases[] = {
        {lying, "'" + film + "' is not a valid video (its frames need 300 bytes after the tables, 44 follow)"},
        {noTrees, "'" + film + "' could not be decoded: cannot decode: Invalid data found when processing input"},
        {badFrame, "'" + film + "' could not be decoded: damaged frame: Invalid data found when processing input"},
    };
    const std::vector<std::string> sheet = {"-xv", film, "-o", dir.file("intro.png")};
    const std::vector<std::string> frames = {"-xv", film, "-f", "-o", dir.file("intro.png")};
    // Each damaged film is written anew and tried in both sheet and frame mode; afterwards the
    // folder must hold only the film, with no partial PNG or wave.
    for (const auto& [bytes, message] : cases)
        for (const std::vector<std::string>& args : {sheet, frames}) {
            writeFile(film, bytes);
            EXPECT_EQ(toolError(args), message);
            EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>({"INTRO.LBX"})) << message;
        }
    // A wrong option and a missing path are refused before any work starts.
    EXPECT_EQ(toolError({"-xv", film, "-x"}), "invalid argument '-x', expected -o or --out");
    EXPECT_EQ(toolError({"-xv"}), "too few arguments for '-xv', expected path to video");
}

TEST_F(VideoCommands, anInstallationIsExportedRebuiltTranslatedAndModdedPastItsVideos)
{
    // Header of count 1 and width 16, then "hello" padded with zeros to 16 bytes.
    Bytes strings; // a text entry of one record of 16 bytes
    put2(strings, 1);
    put2(strings, 16);
    putText(strings, "hello" + std::string(11, '\0'));
    writeFile(dir.file("FONTS.LBX"), archive({strings}));
    TempDir exported;
    TempDir rebuilt;
    const tazek::Test::Run exporting = tool({"-ex", dir.path(), "-q", "-o", exported.path()});
    ASSERT_EQ(exporting.status, 0) << exporting.err;
    // INTRO.LBX holds the video and yields nothing here, so FONTS is the only exported folder.
    EXPECT_EQ(listFolder(exported.path()), std::vector<std::string>({"FONTS"}));
    const tazek::Test::Run rebuilding = tool({"-rb", exported.path(), "-q", "-o", rebuilt.path()});
    ASSERT_EQ(rebuilding.status, 0) << rebuilding.err;
    EXPECT_EQ(listFolder(rebuilt.path()), std::vector<std::string>({"FONTS.LBX"}));
    // Writes a translation catalogue of the installation's text into the export folder.
    const tazek::Test::Run translating = tool({"-xo", dir.path(), "-o", exported.file("all.po")});
    EXPECT_EQ(translating.status, 0) << translating.err;

    TempDir modified;
    writeFile(modified.file("INTRO.LBX"), smackerFilm());
    // Byte 4 is the first text byte after the 4-byte header, so "hello" becomes "jello".
    strings[4] = 'j';
    writeFile(modified.file("FONTS.LBX"), archive({strings}));
    // The mod folder holds the same film and the changed fonts; only a successful run is required,
    // not the contents of the zip.
    const tazek::Test::Run making = tool({"-mm", dir.path(), modified.path(), "-o", exported.file("mod.zip")});
    EXPECT_EQ(making.status, 0) << making.err;
}

} // namespace
} // namespace tazek::Test
