// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tazek::Test {
namespace {

// Cursor image i holds index (i * 5 + k) % 255 + 1 at pixel k, except every fourth pixel, which is
// transparent.
uint8_t cursorIndex(unsigned int image, unsigned int k)
{
    return k % 4 == 0 ? 0 : static_cast<uint8_t>((image * 5 + k) % 255 + 1);
}

// `count` raw frames of `width` x `height` pixels whose indices vary by frame and pixel, never 0.
std::vector<std::vector<uint8_t>> frames(unsigned int width, unsigned int height, unsigned int count)
{
    std::vector<std::vector<uint8_t>> result(count);
    for (unsigned int f = 0; f < count; ++f)
        for (unsigned int p = 0; p < width * height; ++p)
            result[f].push_back(static_cast<uint8_t>((f * 37 + p * (f + 1)) % 255 + 1));
    return result;
}

// Returns the words of `first` followed by those of `second`, which lets the tests build command
// lines from reused pieces.
std::vector<std::string> concat(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class Create : public ::testing::Test
{
protected:
    Create()
    {
        // The cursor set serves as the palette source of most commands and the gimp file holds
        // three colours that are not in the fixture palette.
        writeFile(cursorPath, cursorSet(palette, cursorIndex));
        writeFile(gimpPath, text(gimpText({{8, 16, 24}, {200, 100, 0}, {0, 0, 252}})));
        // The 4 x 2 picture whose only opaque pixels are x = 1 and x = 2 of row 1, in the colours
        // of palette indices 5 and 9.
        Image picture{4, 2, std::vector<uint8_t>(32, 0)};
        const auto five = pixel(palette, 5);
        const auto nine = pixel(palette, 9);
        // Byte 20 is pixel 5, which in a 4-pixel row is x = 1 of row 1; byte 24 is pixel 6, x = 2.
        std::copy(five.begin(), five.end(), picture.pixels.begin() + 20);
        std::copy(nine.begin(), nine.end(), picture.pixels.begin() + 24);
        writeImage(picturePath, picture);
    }

    std::string file(const std::string& name) const { return dir.file(name); }

    // The graphic entry that encodes the 4 x 2 picture with these header values.
    Bytes pictureGraphic(uint16_t flags, uint8_t clearOnce, uint8_t clearMod, uint16_t paletteOffset,
                         uint16_t paletteSize) const
    {
        // Flag 0x1000 selects whether a palette block follows the 20-byte header.
        const bool part = flags & 0x1000;
        // The header is 4 * 2 + 1 + 1 + 2 + 4 + 4 = 20 bytes, and a palette block adds 4 bytes for
        // offset and size plus 4 per colour, so p[16,2] starts the frame at 20 + 3 * 4 = 32.
        const uint32_t start = 20 + (part ? (paletteSize + 1u) * 4u : 0u);
        Bytes bytes;
        for (uint16_t value : {4, 2, 0, 1})
            put2(bytes, value);
        put1(bytes, clearOnce);
        put1(bytes, clearMod);
        put2(bytes, flags);
        put4(bytes, start);
        // The frame data is 16 bytes long, so this second offset marks its end.
        put4(bytes, start + 16);
        if (part) {
            put2(bytes, paletteOffset);
            put2(bytes, paletteSize);
            // Each palette colour is written as a 0 byte followed by its three channels divided by
            // 4, so 252 is stored as 63.
            for (unsigned int i = paletteOffset; i < paletteOffset + paletteSize; ++i)
                for (unsigned int b = 0; b < 4; ++b)
                    put1(bytes, b == 0 ? 0 : palette[4 * i + b - 1] / 4);
        }
        for (uint16_t value : {1, 1, 2, 1}) // marker, row 1, a run of two pixels after one skipped
            put2(bytes, value);
        // The two opaque pixels are stored as the palette indices 5 and 9 used to colour the
        // picture.
        put1(bytes, 5);
        put1(bytes, 9);
        put2(bytes, 0);
        put2(bytes, 1000);
        put2(bytes, 0); // fill to eight bytes
        return bytes;
    }

    TempDir dir;
    const Palette palette = distinctPalette();
    const std::string cursorPath = file("cursor.bin");
    const std::string gimpPath = file("pal.gpl");
    const std::string picturePath = file("picture.png");
};

TEST_F(Create, archiveHoldsEntriesAndFilesInTheOrderGiven)
{
    writeFile(file("a.lbx"), archive({text("zero"), text("one")}));
    writeFile(file("loose.bin"), text("loose"));
    // Entries are named as an archive path plus an index, loose files by path alone, and the
    // result keeps the order given: entry 1, the loose file, then entry 0.
    const auto result = tool({"-cl", file("a.lbx"), "1", file("loose.bin"), file("a.lbx"), "0", "-o", file("new.lbx")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(file("new.lbx")), archive({text("one"), text("loose"), text("zero")}, true));

    // With no inputs the long option names still produce an empty archive.
    ASSERT_EQ(tool({"--create-lbx", "--out", file("empty.lbx")}).status, 0);
    EXPECT_EQ(readFile(file("empty.lbx")), archive({}, true));
}

TEST_F(Create, graphicHeaderCarriesTheOptionWords)
{
    struct Case
    {
        std::vector<std::string> words;
        Bytes expected;
    };
    // Short and long words set the same bits: clear with loop gives 0x2400, adding s gives 0x2C00,
    // so s and shadows both add 0x0800, and a palette word adds 0x1000 with its offset and size;
    // cm and co fill clearMod and clearOnce.
    const Case cases[] = {
        {{"none"}, pictureGraphic(0, 0, 0, 0, 0)},
        {{"n"}, pictureGraphic(0, 0, 0, 0, 0)},
        {{"clear", "loop"}, pictureGraphic(0x2400, 0, 0, 0, 0)},
        {{"c", "l", "s"}, pictureGraphic(0x2C00, 0, 0, 0, 0)},
        {{"cm[5]", "co[2]"}, pictureGraphic(0, 2, 5, 0, 0)},
        {{"clearmod[255]", "clearonce[0]"}, pictureGraphic(0, 0, 255, 0, 0)},
        {{"palette[0,16]"}, pictureGraphic(0x1000, 0, 0, 0, 16)},
        {{"shadows", "p[16,2]"}, pictureGraphic(0x1800, 0, 0, 16, 2)},
        {{"p[0,256]"}, pictureGraphic(0x1000, 0, 0, 0, 256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        // The palette is taken from the cursor set and the pixels from the 4 x 2 picture.
        const auto result =
            tool(concat(concat({"-cg"}, c.words), {"-p", cursorPath, "-i", picturePath, "-o", file("g.bin")}));
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(readFile(file("g.bin")), c.expected);
    }
}

TEST_F(Create, cursorSetPadsMissingImagesWithTransparentOnes)
{
    writeFile(file("g.bin"), rawGraphic(24, 24, frames(24, 24, 3), palette, 0, 256));
    const auto result = tool({"-cc", cursorPath, "-g", file("g.bin"), "-o", file("c.bin")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    const auto stored = frames(24, 24, 3);
    // The three 24 x 24 frames become the first three cursor images, and every later image is
    // filled with index 0.
    EXPECT_EQ(readFile(file("c.bin")), cursorSet(palette, [&](unsigned int image, unsigned int k) {
                  return image < 3 ? stored[image][k] : uint8_t{0};
              }));
}

TEST_F(Create, cursorSheetExtractedAndCreatedAgainGivesTheSameBytes)
{
    ASSERT_EQ(tool({"-xc", cursorPath, "-o", file("sheet.png")}).status, 0);
    // For a cursor set only the frame count follows the sheet path, since the cell size is fixed
    // at 24 x 24.
    const auto result = tool({"-cc", cursorPath, "-s", file("sheet.png"), "20", "-o", file("again.bin")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(file("again.bin")), readFile(cursorPath));
}

TEST_F(Create, graphicExtractedAndCreatedAgainShowsTheSamePixels)
{
    writeFile(file("g.bin"), rawGraphic(5, 4, frames(5, 4, 3), palette, 0, 256));
    const std::string source = file("g.bin");
    ASSERT_EQ(tool({"-xg", source, "-o", file("sheet.png")}).status, 0);
    // A graphic sheet is followed by frame width, height and count, here 5, 4 and 3; the extracted
    // new graphic must show the same pixels as the first extraction.
    auto result = tool({"-cg", "none", "-p", source, "-s", file("sheet.png"), "5", "4", "3", "-o", file("new.bin")});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(tool({"-xg", file("new.bin"), "-p", source, "-o", file("again.png")}).status, 0);
    EXPECT_EQ(readImage(file("again.png")).pixels, readImage(file("sheet.png")).pixels);

    std::vector<std::string> images;
    for (const char* f : {"0", "1", "2"}) {
        images.push_back(file(std::string("frame") + f + ".png"));
        // Extracting with a frame index writes just that frame, so the three images hold the same
        // frames as the sheet.
        ASSERT_EQ(tool({"-xg", source, f, "-o", images.back()}).status, 0);
    }
    result = tool(concat(concat({"-cg", "none", "-p", source, "--images"}, images), {"-o", file("fromImages.bin")}));
    ASSERT_EQ(result.status, 0) << result.err;
    // Built from separate images or from the sheet, the graphic has identical bytes.
    EXPECT_EQ(readFile(file("fromImages.bin")), readFile(file("new.bin")));

    // The source graphic itself can serve as the pixel input, giving the same bytes again.
    result = tool({"-cg", "none", "-p", source, "-g", source, "-o", file("fromGraphic.bin")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(file("fromGraphic.bin")), readFile(file("new.bin")));
}

TEST_F(Create, debugCreationRewritesAnEntryByteForByte)
{
    ASSERT_EQ(tool({"-cg", "none", "-p", cursorPath, "-i", picturePath, "-o", file("g.bin")}).status, 0);
    const auto result = tool({"-cd", file("g.bin"), "-o", file("copy.bin")});
    EXPECT_EQ(result.status, 0);
    // Debug creation succeeds silently, writing nothing to standard output or standard error.
    EXPECT_EQ(result.out + result.err, "");
    EXPECT_EQ(readFile(file("copy.bin")), readFile(file("g.bin")));
}

TEST_F(Create, userWithOnlyPicturesAndAGimpPaletteBuildsAnArchiveAndGetsThePicturesBack)
{
    // Colours the game can store exactly; index 0 stays unused, as it is transparent in cursors.
    const std::vector<Color> colors = {{0, 0, 0}, {252, 0, 0}, {0, 252, 0}, {0, 0, 252}, {128, 64, 32}};
    writeFile(file("user.gpl"), text(gimpText(colors)));
    const Palette user = paletteOf(colors);
    Image art{24, 24, {}};
    Image arrow{24, 24, {}};
    for (unsigned int p = 0; p < 576; ++p) {
        // Art pixel p uses indices 1 to 4 in turn; the arrow is index 4 where the column is less
        // than the row and transparent elsewhere.
        const auto a = pixel(user, static_cast<uint8_t>(1 + p % 4));
        art.pixels.insert(art.pixels.end(), a.begin(), a.end());
        const auto b = p % 24 < p / 24 ? pixel(user, 4) : std::array<uint8_t, 4>{0, 0, 0, 0};
        arrow.pixels.insert(arrow.pixels.end(), b.begin(), b.end());
    }
    writeImage(file("art.png"), art);
    writeImage(file("arrow.png"), arrow);

    // The cursor set becomes entry 0 and the art entry 1; the art is extracted with the palette of
    // entry 0, and the arrow as image 1 of entry 0.
    const std::vector<std::vector<std::string>> steps = {
        {"-cg", "none", "-p", file("user.gpl"), "-i", file("art.png"), "-o", file("art.bin")},
        {"-cc", file("user.gpl"), "-i", file("art.png"), file("arrow.png"), "-o", file("cursors.bin")},
        {"-cl", file("cursors.bin"), file("art.bin"), "-o", file("GAME.LBX")},
        {"-xg", file("GAME.LBX"), "1", "-p", file("GAME.LBX"), "0", "-o", file("art-again.png")},
        {"-xc", file("GAME.LBX"), "0", "1", "-o", file("arrow-again.png")},
    };
    for (const auto& step : steps) {
        const auto result = tool(step);
        ASSERT_EQ(result.status, 0) << step[0] << ": " << result.err;
    }
    const auto listing = tool({"-l", file("GAME.LBX")});
    EXPECT_NE(listing.out.find("~ contains 2 files:"), std::string::npos) << listing.out;
    // Both pictures come back pixel for pixel after passing through the game's formats and the
    // archive.
    EXPECT_EQ(readImage(file("art-again.png")).pixels, art.pixels);
    EXPECT_EQ(readImage(file("arrow-again.png")).pixels, arrow.pixels);
}

TEST_F(Create, failuresNameTheirCauseAndWriteNothing)
{
    writeFile(file("big.bin"), rawGraphic(32, 32, frames(32, 32, 1), palette, 0, 256));
    writeImage(file("small.png"), Image{8, 4, std::vector<uint8_t>(8 * 4 * 4)});
    writeImage(file("tall.png"), Image{4, 3, std::vector<uint8_t>(4 * 3 * 4)});
    writeFile(file("sound.bin"), wave(10));
    writeFile(file("old.bin"), text("old"));
    const std::string out = file("out.bin");
    const std::vector<std::string> from = {"-p", cursorPath, "-i", picturePath, "-o", out};
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    // Builds a case where a single bad option word w precedes a valid palette, image and output,
    // so only that word can cause the error.
    const auto word = [&](const std::string& w) {
        return Case{concat({"-cg", w}, from), "invalid argument '" + w + "', expected image option or palette"};
    };
    // Repeating a setting is rejected, as in "c" after "clear", "none" after "loop" or clearmod
    // after cm; palette[200,100] fails because 200 + 100 passes 256 entries, and 510 inputs exceed
    // the 509-file limit.
    const Case cases[] = {
        {{"-cg"}, "too few arguments for '-cg', expected list of image options or palette"},
        {concat({"-cg", "clear", "c"}, from), "invalid argument 'c', expected image option or palette"},
        {concat({"-cg", "loop", "none"}, from), "invalid argument 'none', expected image option or palette"},
        {concat({"-cg", "cm[1]", "clearmod[2]"}, from),
         "invalid argument 'clearmod[2]', expected image option or palette"},
        word("palette[]"),
        word("palette[3,]"),
        word("palette[,16]"),
        word("palette[1,2,3]"),
        word("palette[16]"),
        word("palette[200,100]"),
        word("cm[5,6]"),
        word("clearonce[5,]"),
        word("[5]"),
        word("cm5]"),
        word("bogus"),
        word(""),
        {concat({"-cg", "cm[300]"}, from), "'300' is not a number from 0 to 255"},
        {{"-cg", "-o", out}, "could not open '-o'"},
        {{"-cg", "none", gimpPath, "-i", picturePath, "-o", out},
         "invalid argument '" + gimpPath + "', expected -p or --palette"},
        {{"-cg", "none", "-p", cursorPath, "-o", out}, "invalid argument '-o', expected graphic, sprite or image(s)"},
        {{"-cg", "none", "-p", cursorPath}, "too few arguments for '-p', expected path to binary content or lbx file"},
        {{"-cg", "none", "-p", cursorPath, "-i", "-o", out}, "invalid argument '-o', expected path to image"},
        {{"-cg", "none", "-p", cursorPath, "-s"}, "too few arguments for '-p', expected path to sprite"},
        {{"-cg", "none", "-p", cursorPath, "-s", picturePath, "x"},
         "invalid argument 'x', expected width of individual spirite image"},
        {{"-cg", "none", "-p", cursorPath, "-s", picturePath, "4"},
         "too few arguments for '-p', expected height of individual spirite image"},
        {{"-cg", "none", "-p", cursorPath, "-s", picturePath, "4", "2", "-o", out},
         "invalid argument '-o', expected number of frames in sprite"},
        {{"-cg", "none", "-p", cursorPath, "-s", picturePath, "4", "2", "1", "2", "-o", out},
         "invalid argument '2', expected end of sprite defition"},
        {{"-cg", "none", "-p", cursorPath, "-s", file("small.png"), "4", "4", "5", "-o", out},
         "sprite '" + file("small.png") + "' is 8x4 pixels, but 5 frames of 4x4 need 8x12"},
        {{"-cg", "none", "-p", cursorPath, "-g", file("big.bin"), "extra", "-o", out},
         "invalid argument 'extra', expected end of graphic definition"},
        {{"-cg", "none", "-p", cursorPath, "-i", picturePath, file("tall.png"), "-o", out},
         "all images have to be of the same size"},
        {{"-cg", "none", "-p", cursorPath, "-i", file("none.png"), "-o", out},
         "could not read image '" + file("none.png") + "' (no such file or directory)"},
        {{"-cg", "none", "-p", gimpPath, "-i", picturePath, "-o", file("old.bin")},
         "color 20,0,232 not found in palette"},
        {{"-cc", cursorPath, "-g", file("big.bin"), "-o", out}, "cursor size has to be 24x24 pixels"},
        {{"-cc", cursorPath, "-s", file("sheet.png"), "24", "24", "20", "-o", out},
         "invalid argument '24', expected end of sprite defition"},
        {{"-cc", gimpPath, "-g", cursorPath, "-o", out}, cursorPath + " is of type cursor , not graphic"},
        {{"-cl", cursorPath, "-x"}, "invalid argument '-x', expected -o or --out"},
        {concat(concat({"-cl"}, std::vector<std::string>(510, gimpPath)), {"-o", out}),
         "lbx files cannot contain more than 509 files"},
        {{"-cd", file("sound.bin"), "-o", out}, "error: debug creation not implemented for sound, sorry."},
    };
    // toolError gives the tool's error text, which must match exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.message);
        EXPECT_EQ(toolError(c.args), c.message);
    }
    // No case, not even one naming an output path, may leave a file, and old.bin, which one case
    // targets, keeps its bytes.
    EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"big.bin", "cursor.bin", "old.bin", "pal.gpl",
                                                                "picture.png", "small.png", "sound.bin", "tall.png"}));
    EXPECT_EQ(readFile(file("old.bin")), text("old"));
}

TEST_F(Create, cursorSetHoldsAtMostTwentyImages)
{
    writeImage(file("c.png"), Image{24, 24, std::vector<uint8_t>(24 * 24 * 4)});
    // Twenty-one copies of the same 24 x 24 image are one more than a cursor set may hold, and the
    // refused command must not create the output.
    const std::vector<std::string> images(21, file("c.png"));
    EXPECT_EQ(toolError(concat(concat({"-cc", cursorPath, "-i"}, images), {"-o", file("c.bin")})),
              "cursor files cannot contain more than 20 images");
    EXPECT_FALSE(exists(file("c.bin")));
}

} // namespace
} // namespace tazek::Test
