// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Convert.h"

#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tazek::Tool::Convert {
namespace {

namespace T = tazek::Test;
using T::Bytes;
using T::Image;
using T::TempDir;

// Returns the std::runtime_error message of the call, or "no failure" when it returns normally, so
// that failures compare as strings.
template <class F>
std::string failure(F call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

// Takes ownership of the array from gpl2pal so it is freed with delete[], and copies its 1024
// bytes, four per entry for 256 entries.
std::vector<uint8_t> paletteFromGimp(const std::string& text)
{
    std::unique_ptr<uint8_t[]> palette(gpl2pal(text));
    return std::vector<uint8_t>(palette.get(), palette.get() + 1024);
}

// `count` frames of `width` x `height` whose every byte tells the frame apart: frame k is filled with k + 1.
FrameSet numberedFrames(uint32_t width, uint32_t height, uint32_t count)
{
    // Frame k is filled with k + 1, so no frame is 0 and an empty sheet cell (0) can be told from
    // any frame.
    FrameSet frames;
    for (uint32_t k = 0; k < count; ++k) {
        frames.push_back(std::make_unique<uint8_t[]>(width * height * 4));
        std::fill_n(frames.back().get(), width * height * 4, static_cast<uint8_t>(k + 1));
    }
    return frames;
}

TEST(Convert, colorIsHashAndSixCapitalHexDigitsWithoutAlpha)
{
    T::Palette palette = T::paletteOf({{0, 0, 0}, {255, 0, 16}});
    // Byte 7 is the fourth byte of entry 1; setting it to 12 shows that pal2color leaves that byte
    // out of "#FF0010".
    palette[7] = 12;
    EXPECT_EQ(pal2color(palette.data(), 0), "#000000");
    EXPECT_EQ(pal2color(palette.data(), 1), "#FF0010");
}

TEST(Convert, gimpTextHasHeaderAndOneAlignedLinePerColour)
{
    // Entry 1 becomes 255, 0, 16 through bytes 4 and 6, and every other entry stays black.
    T::Palette palette(1024, 0);
    palette[4] = 255;
    palette[6] = 16;
    const std::string text = pal2gpl(palette.data(), "Master of Orion 2 palette");
    const std::string zero = "  0   0   0    (  0   0   0)    #000000\n";
    // The text has a header, a name line and a lone "#" line, then one line per entry: each
    // channel right-aligned in three columns, repeated in parentheses, then the hex form.
    std::string expected =
        "GIMP Palette\nName: Master of Orion 2 palette\n#\n" + zero + "255   0  16    (255   0  16)    #FF0010\n";
    // Entries 0 and 1 are already in `expected`, so the remaining 254 black lines start at 2.
    for (int i = 2; i < 256; ++i)
        expected += zero;
    EXPECT_EQ(text, expected);
}

TEST(Convert, gimpTextReadsBackAsTheSameOpaqueColours)
{
    T::Palette palette = T::distinctPalette();
    for (int i = 0; i < 256; ++i)
        palette[4 * i + 3] = static_cast<uint8_t>(i); // alpha is not written
    const std::vector<uint8_t> read = paletteFromGimp(pal2gpl(palette.data(), "x"));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(read[4 * i], palette[4 * i]);
        EXPECT_EQ(read[4 * i + 1], palette[4 * i + 1]);
        EXPECT_EQ(read[4 * i + 2], palette[4 * i + 2]);
        // Whatever alpha was written, every colour reads back with alpha 255.
        EXPECT_EQ(read[4 * i + 3], 255);
    }
}

TEST(Convert, gimpGrammarAcceptsWhatGimpWritesAndRejectsTheRest)
{
    // A successful parse has to equal this byte for byte, including the entries after the third.
    const std::vector<uint8_t> threeColours = T::paletteOf({{1, 2, 3}, {40, 50, 60}, {255, 254, 253}});
    struct Case
    {
        const char* what;
        std::string text;
        std::string message; // empty: reads as the three colours
    };
    std::string tooMany = "GIMP Palette\n#\n";
    for (int i = 0; i < 257; ++i)
        tooMany += "1 2 3\n";
    const Case cases[] = {
        {"a single comment line", "GIMP Palette\n#\n1 2 3\n40 50 60\n255 254 253\n", ""},
        {"name, columns and comments", "GIMP Palette\nName: x\nColumns: 16\n#\n# more\n#\n1 2 3\n40 50 60\n255 254 253",
         ""},
        {"tabs, names and CR LF line ends",
         "GIMP Palette\r\nName: x\r\n#\r\n\t1\t2  3 first\r\n 40 50\t60\r\n255 254 253 last\r\n", ""},
        {"no comment line", "GIMP Palette\nName: x\n1 2 3\n", "could not parse gimp palette"},
        {"no colours", "GIMP Palette\nName: x\n#\n", "could not parse gimp palette"},
        {"a blank after the header word", "GIMP Palette \n#\n1 2 3\n", "could not parse gimp palette"},
        {"a byte-order mark", "\xEF\xBB\xBFGIMP Palette\n#\n1 2 3\n", "could not parse gimp palette"},
        {"an empty text", "", "could not parse gimp palette"},
        {"257 colours", tooMany, "gimp palette has too many colors (line 259 holds color 257)"},
        {"a channel above 255", "GIMP Palette\n#\n1 256 3\n",
         "could not parse gimp palette (line 3: '256' is not a number from 0 to 255)"},
        {"a missing channel", "GIMP Palette\n#\n\n1 2\n",
         "could not parse gimp palette (line 4: '' is not a number from 0 to 255)"},
        {"empty and blank lines among and after the colours",
         "GIMP Palette\n#\n\n1 2 3\n\n40 50 60\n \t\n255 254 253\n\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty message means the text has to parse as the three colours; otherwise the parse
        // has to fail with exactly that message.
        if (c.message.empty())
            EXPECT_EQ(paletteFromGimp(c.text), threeColours);
        else
            EXPECT_EQ(failure([&] { paletteFromGimp(c.text); }), c.message);
    }
}

TEST(Convert, sheetGridAddsARowThenAColumnToTheSquare)
{
    struct Case
    {
        uint32_t count;
        uint32_t columns;
        uint32_t rows;
    };
    // From 0 through 20 frames the grid grows from a k x k square by first adding a row and then a
    // column: 10 frames do not fit 3 x 3 = 9, so they get 3 columns and 4 rows; 20 do not fit 4 x
    // 4, so they get 4 x 5.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 2},  {3, 2, 2}, {5, 2, 3},
                          {7, 3, 3}, {9, 3, 3}, {10, 3, 4}, {20, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        FrameSet frames = numberedFrames(24, 24, c.count);
        std::vector<uint8_t*> pointers = framePointers(frames);
        // Starting the sizes at 1 shows that px2sprite overwrites them, even with 0 for an empty
        // frame set.
        uint32_t width = 1;
        uint32_t height = 1;
        std::unique_ptr<uint8_t[]> sheet(px2sprite(pointers.data(), 24, 24, c.count, &width, &height));
        EXPECT_EQ(width, c.columns * 24);
        EXPECT_EQ(height, c.rows * 24);
    }
}

TEST(Convert, sheetPlacesFramesLeftToRightThenDownAndLeavesSpareCellsTransparent)
{
    FrameSet frames = numberedFrames(10, 10, 5);
    std::vector<uint8_t*> pointers = framePointers(frames);
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint8_t[]> sheet(px2sprite(pointers.data(), 10, 10, 5, &width, &height));
    // Five frames take a 2 x 3 grid of 10 x 10 cells, so the sheet is 20 x 30.
    ASSERT_EQ(width, 20u);
    ASSERT_EQ(height, 30u);
    for (uint32_t y = 0; y < 30; ++y) {
        for (uint32_t x = 0; x < 20; ++x) {
            // Cell index is row * 2 + column; cell 5, at x 10 to 19 and y 20 to 29, has no frame
            // and must read 0, while cell k < 5 holds frame k's fill value k + 1 (only the first
            // byte of each pixel is checked).
            const uint32_t k = (y / 10) * 2 + x / 10;
            EXPECT_EQ(sheet[(y * 20 + x) * 4], k < 5 ? k + 1 : 0) << x << "," << y;
        }
    }
}

TEST(Convert, sheetCutsBackIntoTheFramesItWasMadeOf)
{
    TempDir dir;
    FrameSet frames;
    for (uint32_t k = 0; k < 7; ++k) {
        frames.push_back(std::make_unique<uint8_t[]>(3 * 2 * 4));
        for (uint32_t b = 0; b < 24; ++b)
            frames.back()[b] = static_cast<uint8_t>(b % 4 == 3 ? 255 : k * 30 + b);
    }
    std::vector<uint8_t*> pointers = framePointers(frames);
    spriteWrite(dir.file("sheet.png"), pointers.data(), 3, 2, 7);
    // Seven 3 x 2 frames are written as a 3 x 3 grid, a 9 x 6 sheet, and then cut back into seven
    // frames.
    FrameSet cut = adoptFrames(spriteRead(dir.file("sheet.png"), 3, 2, 7), 7);
    for (uint32_t k = 0; k < 7; ++k)
        EXPECT_TRUE(std::equal(frames[k].get(), frames[k].get() + 24, cut[k].get())) << "frame " << k;
    // The cells after the last frame of the 3 x 3 grid stay transparent.
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint8_t[]> sheet(imageRead(dir.file("sheet.png"), &width, &height));
    ASSERT_EQ(width * height, 9u * 6);
    // Rows 4 and 5 are the third grid row, where frame 6 fills x 0 to 2; the check runs from pixel
    // x 3 to the row's end.
    for (uint32_t y = 4; y < 6; ++y)
        EXPECT_TRUE(
            std::all_of(sheet.get() + (y * 9 + 3) * 4, sheet.get() + (y + 1) * 9 * 4, [](uint8_t b) { return b == 0; }))
            << "row " << y;
}

TEST(Convert, sheetTooSmallForTheGridNamesBothSizes)
{
    TempDir dir;
    // Twenty 24 x 24 frames need a 4 x 5 grid, so 96 x 120 pixels, and the 96 x 100 image is too
    // short.
    T::writeImage(dir.file("s.png"), Image{96, 100, std::vector<uint8_t>(96 * 100 * 4)});
    EXPECT_EQ(failure([&] { adoptFrames(spriteRead(dir.file("s.png"), 24, 24, 20), 20); }),
              "sprite '" + dir.file("s.png") + "' is 96x100 pixels, but 20 frames of 24x24 need 96x120");
    // A zero cell width fails with its own message before any grid size is computed.
    EXPECT_EQ(failure([&] { adoptFrames(spriteRead(dir.file("s.png"), 0, 24, 1), 1); }),
              "sprite cells have to be at least 1x1 pixels");
}

TEST(Convert, imagesOfAnyPixelFormatReadAsRgbaRowsWithoutPadding)
{
    TempDir dir;
    // QImage aligns each scanline to 32 bits, so this 3-byte gray row carries padding, and the
    // reader must return rows of exactly 3 * 4 bytes with the gray copied into each colour channel
    // and alpha 255.
    QImage gray(3, 2, QImage::Format_Grayscale8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            gray.scanLine(y)[x] = static_cast<uchar>(10 * (y * 3 + x));
    ASSERT_TRUE(gray.save(QString::fromStdString(dir.file("gray.png"))));
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint8_t[]> pixels(imageRead(dir.file("gray.png"), &width, &height));
    ASSERT_EQ(width, 3u);
    ASSERT_EQ(height, 2u);
    for (uint8_t k = 0; k < 6; ++k) {
        const uint8_t value = 10 * k;
        EXPECT_EQ(std::vector<uint8_t>(pixels.get() + 4 * k, pixels.get() + 4 * k + 4),
                  (std::vector<uint8_t>{value, value, value, 255}));
    }
}

TEST(Convert, imageFormatFollowsTheExtensionJpegIncluded)
{
    TempDir dir;
    std::vector<uint8_t> pixels(8 * 8 * 4, 255);
    imageWrite(dir.file("a.jpg"), pixels.data(), 8, 8);
    imageWrite(dir.file("b.PNG"), pixels.data(), 8, 8);
    // JPEG files start with the bytes FF D8 and PNG files with 0x89 followed by "PNG", so the
    // second byte shows the format; "b.PNG" checks that the upper-case extension still selects
    // PNG.
    EXPECT_EQ(T::readFile(dir.file("a.jpg"))[1], '\xD8');
    EXPECT_EQ(T::readFile(dir.file("b.PNG"))[1], 'P');
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint8_t[]> read(imageRead(dir.file("a.jpg"), &width, &height));
    EXPECT_EQ(width * height, 64u);
}

TEST(Convert, failedImageWriteLeavesNoFileAndKeepsAnOldOne)
{
    TempDir dir;
    std::vector<uint8_t> pixels(4, 255);
    // No extension yields an empty extension in the message, and a missing folder reports the
    // system's "no such file or directory".
    const std::pair<std::string, std::string> cases[] = {
        {"a.xyz", "no image format has the extension 'xyz'"},
        {"noextension", "no image format has the extension ''"},
        {"missing/a.png", "no such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure([&] { imageWrite(dir.file(c.first), pixels.data(), 1, 1); }),
                  "could not write to '" + dir.file(c.first) + "' (" + c.second + ")");
    }
    T::writeFile(dir.file("old.png"), T::text("old"));
    // A zero-size picture is refused even though the target exists; afterwards the folder holds
    // only old.png with its old bytes, so none of the four failed writes left a file behind.
    EXPECT_EQ(failure([&] { imageWrite(dir.file("old.png"), pixels.data(), 0, 0); }),
              "the picture for '" + dir.file("old.png") + "' has no pixels (0x0)");
    EXPECT_EQ(T::listFolder(dir.path()), std::vector<std::string>{"old.png"});
    EXPECT_EQ(T::readFile(dir.file("old.png")), T::text("old"));
}

TEST(Convert, unreadableImagesNameTheirPath)
{
    TempDir dir;
    T::writeFile(dir.file("text.png"), T::text("not a picture"));
    uint32_t width = 0;
    uint32_t height = 0;
    // Wrapping the call in delete[] keeps an unexpected success from leaking the pixel array.
    EXPECT_EQ(failure([&] { delete[] imageRead(dir.file("none.png"), &width, &height); }),
              "could not read image '" + dir.file("none.png") + "' (no such file or directory)");
    EXPECT_EQ(failure([&] { delete[] imageRead(dir.file("text.png"), &width, &height); }),
              "could not read image '" + dir.file("text.png") + "' (Unsupported image format)");
}

TEST(Convert, imageListsNeedPathsOfOneSize)
{
    TempDir dir;
    T::writeImage(dir.file("a.png"), Image{2, 2, std::vector<uint8_t>(16, 255)});
    T::writeImage(dir.file("b.png"), Image{2, 3, std::vector<uint8_t>(24, 255)});
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::string> none;
    EXPECT_EQ(failure([&] { spriteRead(none, &width, &height); }), "no image paths given");
    std::vector<std::string> mixed{dir.file("a.png"), dir.file("b.png")};
    // A 2 x 2 and a 2 x 3 image cannot share one frame size, while the same path twice gives two 2
    // x 2 frames.
    EXPECT_EQ(failure([&] { adoptFrames(spriteRead(mixed, &width, &height), 2); }),
              "all images have to be of the same size");
    std::vector<std::string> same{dir.file("a.png"), dir.file("a.png")};
    FrameSet frames = adoptFrames(spriteRead(same, &width, &height), 2);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
}

TEST(Convert, paletteFilesAreGimpTextWithLineFeeds)
{
    TempDir dir;
    T::Palette palette = T::distinctPalette();
    paletteWrite(dir.file("p.gpl"), palette.data());
    const Bytes written = T::readFile(dir.file("p.gpl"));
    // The written file is exactly pal2gpl's text under the fixed name, with no other line ends or
    // trailer.
    EXPECT_EQ(std::string(written.begin(), written.end()), pal2gpl(palette.data(), "Master of Orion 2 palette"));
    std::unique_ptr<uint8_t[]> read(paletteRead(dir.file("p.gpl")));
    // Entry 200 is compared as text, which leaves alpha out.
    EXPECT_EQ(pal2color(read.get(), 200), pal2color(palette.data(), 200));

    EXPECT_EQ(failure([&] { delete[] paletteRead(dir.file("none.gpl")); }),
              "could not open file '" + dir.file("none.gpl") + "'");
    EXPECT_EQ(failure([&] { paletteWrite(dir.file("missing/p.gpl"), palette.data()); }),
              "could not write to '" + dir.file("missing/p.gpl") + "' (no such file or directory)");
}

} // namespace
} // namespace tazek::Tool::Convert
