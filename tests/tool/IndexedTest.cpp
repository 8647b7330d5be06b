// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/IndexedImage.h"

#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tazek::Tool::IndexedImage;
using namespace tazek::Test;

namespace {

// Every colour of the palettes here is the same, so only the indices tell pixels apart.
const Color SAME{8, 252, 8};

class IndexedTest : public ::testing::Test
{
protected:
    IndexedTest()
    {
        // All 256 colours are identical. A tool that matched pixels by colour would collapse them,
        // so only kept indices pass these tests.
        const Palette same = paletteOf(std::vector<Color>(256, SAME));
        // Pixel p of cursor i gets index (i + p) % 5.
        cursor_ = cursorSet(same, [](unsigned int image, unsigned int pixel) { return (image + pixel) % 5; });
        writeFile(folder_.file("FONTS.LBX"), archive({cursor_, cursor_, cursor_, cursor_}));
        writeFile(folder_.file("BEAMS.LBX"),
                  archive({rawGraphic(4, 1, {{16, 17, 18, 16}}, same, 16, 4), rawGraphic(1, 1, {{1}})}));
    }

    std::string path(const std::string& name) const { return folder_.file(name); }

    TempDir folder_;
    Bytes cursor_;
};

TEST_F(IndexedTest, GraphicIndicesSurviveExtractAndCreateDespiteRepeatedColours)
{
    ASSERT_EQ(tool({"-xg", path("BEAMS.LBX"), "0", "-ix", "-o", path("sheet.png")}).status, 0);
    const IndexedImage sheet = IndexedImage::read(path("sheet.png"));
    EXPECT_EQ(sheet.pixels, (std::vector<uint8_t>{16, 17, 18, 16}));
    EXPECT_EQ(sheet.transparent, IndexedImage::NO_TRANSPARENT);
    // colors holds 4 bytes per entry, so 17 * 4 + 1 is the second channel of entry 17.
    EXPECT_EQ(sheet.colors[17 * 4 + 1], SAME[1]);

    // The arguments 16 and 4 match the ones entry 0 was built with, so the rebuilt graphic can be
    // read back with the same indices.
    const tazek::Test::Run created = tool({"-cg", "palette[16,4]", "-p", path("BEAMS.LBX"), "0", "-s",
                                           path("sheet.png"), "4", "1", "1", "-o", path("new.bin")});
    ASSERT_EQ(created.status, 0) << created.err;
    ASSERT_EQ(tool({"-xg", path("new.bin"), "-ix", "-o", path("again.png")}).status, 0);
    EXPECT_EQ(IndexedImage::read(path("again.png")).pixels, sheet.pixels);
}

TEST_F(IndexedTest, CursorSetSurvivesIndexedSheetByteForByte)
{
    ASSERT_EQ(tool({"-xc", path("FONTS.LBX"), "0", "-ix", "-o", path("cursors.png")}).status, 0);
    const IndexedImage sheet = IndexedImage::read(path("cursors.png"));
    // The cursor sheet marks index 0 as transparent.
    EXPECT_EQ(sheet.transparent, 0);
    const tazek::Test::Run created =
        tool({"-cc", path("FONTS.LBX"), "0", "-s", path("cursors.png"), "20", "-o", path("c.bin")});
    ASSERT_EQ(created.status, 0) << created.err;
    // The rebuilt set must equal the cursor entry stored four times in FONTS.LBX.
    EXPECT_EQ(readFile(path("c.bin")), cursor_);
}

TEST_F(IndexedTest, GameWordTakesTheTablesPaletteAndIsSuggestedWithoutOne)
{
    EXPECT_EQ(toolError({"-xg", path("BEAMS.LBX"), "1", "-o", path("x.png")}),
              "graphic " + path("BEAMS.LBX") +
                  "[1] does not have an internal palette; use '-p game' for the "
                  "palette the game draws it with");
    const tazek::Test::Run run = tool({"-xg", path("BEAMS.LBX"), "1", "-p", "game", "-ix", "-o", path("x.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const IndexedImage image = IndexedImage::read(path("x.png"));
    EXPECT_EQ(image.pixels, std::vector<uint8_t>{1});
    // colors[4 + 1] is the second channel of entry 1, the index of the only pixel.
    EXPECT_EQ(image.colors[4 + 1], SAME[1]);
    ASSERT_EQ(tool({"-xb", path("BEAMS.LBX"), "1", "-o", path("loose.bin")}).status, 0);
    // "-p game" looks the palette up through the archive. A loose entry, extracted with -xb, has
    // no archive path.
    EXPECT_NE(toolError({"-xg", path("loose.bin"), "-p", "game", "-o", path("y.png")}).find("needs an archive path"),
              std::string::npos);
}

} // namespace
