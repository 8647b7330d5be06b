// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Content.h"
#include "lbx/Font.h"
#include "tests/tool/ToolFixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace tazek::Test {
namespace {

using Font = Lbx::Content::Font;

// Copies the serialized bytes of an entry so they can be written to disk and compared byte for
// byte with a rebuilt file.
Bytes bytesOf(const Lbx::Content& content)
{
    return Bytes(content.data(), content.data() + content.size());
}

// Every style has glyph data for all characters, as the game's fonts do; 'A' of style 0 is 3 x 2
// with shades 1, 2, 0 over 0, 3, 0, style 5's 'A' uses shade 8, and the spacings are 1.
Font::Data glyphFont()
{
    Font::Data data;
    data.heights = {2, 3, 4, 5, 6, 7};
    data.horizontalSpacings.fill(1);
    data.verticalSpacings.fill(1);
    data.hasData.fill(true);
    // Clearing one flag, for character 255 of style 5, means the flags are not all set. A rebuild
    // that set every flag would then not give back the original bytes.
    data.hasData[5 * 256 + 255] = false;
    // Glyphs are indexed as style * 256 + character. Characters 32 to 127 are 3 wide in every
    // style and all others are 0 wide; for example k = 256 + 65 is 'A' of style 1, which is 3
    // wide.
    for (unsigned int k = 0; k < Font::GLYPHS; ++k)
        data.widths[k] = k % 256 >= 32 && k % 256 < 128 ? 3 : 0;
    data.shades['A'] = {1, 2, 0, 0, 3, 0};
    // Style 5 is 7 high, so its 3-wide 'A' has 3 x 7 = 21 shades stored row by row. Index 4 is
    // therefore row 1, column 1.
    data.shades[5 * 256 + 'A'].assign(21, 0);
    data.shades[5 * 256 + 'A'][4] = 8;
    // Filling the reserved bytes with a nonzero value makes the byte-for-byte round trip prove
    // that they are carried through.
    data.reserved.fill(0x5A);
    return data;
}

// Each test gets a fresh temporary folder holding font.bin, built from glyphFont, and a palette
// whose entry k (0 to 10) is (4k, 0, 0). The red channel of an output pixel therefore tells which
// palette index was used.
class FontCommandsTest : public ::testing::Test
{
protected:
    FontCommandsTest()
    {
        // Font::create hands back an owned entry, which unique_ptr frees once its bytes have been
        // copied.
        std::unique_ptr<Lbx::Content> font(Font::create(glyphFont()));
        original = bytesOf(*font);
        writeFile(fontPath, original);
        writeFile(gimpPath, text(gimpText({{0, 0, 0},
                                           {4, 0, 0},
                                           {8, 0, 0},
                                           {12, 0, 0},
                                           {16, 0, 0},
                                           {20, 0, 0},
                                           {24, 0, 0},
                                           {28, 0, 0},
                                           {32, 0, 0},
                                           {36, 0, 0},
                                           {40, 0, 0}})));
    }

    std::string file(const std::string& name) const { return dir.file(name); }

    TempDir dir;
    // The bytes of font.bin as first written, which rebuilt fonts are compared with.
    Bytes original;
    // Members are initialized in declaration order, so dir exists before these paths ask it for
    // file names. Declaring dir after them would use it before it is constructed.
    const std::string fontPath = file("font.bin");
    const std::string gimpPath = file("pal.gpl");
};

// Reads the palette indices of a rectangle row by row, left to right, so the result compares
// directly with a glyph's shade list.
std::vector<int> indicesOf(const QImage& image, int left, int top, int width, int height)
{
    std::vector<int> indices;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            indices.push_back(image.pixelIndex(x, y));
    return indices;
}

TEST_F(FontCommandsTest, extractFontWritesTheGlyphInThePaletteColoursOfTheColourSet)
{
    // Shade s is drawn in entry s - 1 of the colour set. The default set starts at index 1, so
    // shades 1 and 2 give red 4 and 8. "-c 5" starts it at 5, giving red 20 and 24. The explicit
    // list maps shade 1 to 10 and shade 2 to 9, giving red 40 and 36.
    const struct
    {
        std::vector<std::string> colours;
        std::array<uint8_t, 3> first;
        std::array<uint8_t, 3> second;
    } cases[] = {
        {{}, {4, 0, 0}, {8, 0, 0}},
        {{"-c", "5"}, {20, 0, 0}, {24, 0, 0}},
        {{"--colours", "10,9,8,7,6,5,4,3"}, {40, 0, 0}, {36, 0, 0}},
    };
    for (const auto& c : cases) {
        // Style 0, character 65 ('A').
        std::vector<std::string> args = {"-xf", fontPath, "0", "65", "-p", gimpPath};
        args.insert(args.end(), c.colours.begin(), c.colours.end());
        args.insert(args.end(), {"-o", file("a.png")});
        const auto r = tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Image image = readImage(file("a.png"));
        ASSERT_EQ(image.width, 3u);
        ASSERT_EQ(image.height, 2u);
        // The first 12 bytes are the top row, as three RGBA pixels: shade 1, shade 2, then shade
        // 0, which comes out fully transparent.
        EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.begin() + 12),
                  (std::vector<uint8_t>{c.first[0], c.first[1], c.first[2], 255, c.second[0], c.second[1], c.second[2],
                                        255, 0, 0, 0, 0}));
    }
}

TEST_F(FontCommandsTest, sheetsHoldTheShadesAndRebuildTheSameEntry)
{
    auto r = tool({"-xs", fontPath, "-o", file("f.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The export writes one sheet per style, f-0 to f-5, named after the metrics file.
    EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"f-0.png", "f-1.png", "f-2.png", "f-3.png", "f-4.png",
                                                                "f-5.png", "f.json", "font.bin", "pal.gpl"}));
    const QImage sheet(QString::fromStdString(file("f-0.png")));
    ASSERT_EQ(sheet.format(), QImage::Format_Indexed8);
    // The sheet is a 16 x 16 grid of cells, each 3 wide and as high as style 0 (2): 16 * 3 = 48 by
    // 16 * 2 = 32.
    EXPECT_EQ(sheet.size(), QSize(48, 32));
    // 'A' is cell 65: row 4, column 1.
    EXPECT_EQ(indicesOf(sheet, 3, 8, 3, 2), (std::vector<int>{1, 2, 0, 0, 3, 0}));
    // Style 5 is 7 high, so cell 65 starts at x = 1 * 3 and y = 4 * 7 = 28. The 8 sits in its
    // second row, in the middle.
    EXPECT_EQ(indicesOf(QImage(QString::fromStdString(file("f-5.png"))), 3, 28, 3, 2),
              (std::vector<int>{0, 0, 0, 0, 8, 0}));

    r = tool({"-cf", file("f.json"), "-o", file("again.bin")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Rebuilding from the sheets and metrics alone must reproduce the original bytes, including
    // the cleared data flag and the reserved bytes.
    EXPECT_EQ(readFile(file("again.bin")), original);
}

TEST_F(FontCommandsTest, aGlyphDrawnInASheetAppearsInTheRebuiltFontAndInRenderedText)
{
    // Exporting only style 0 writes a single sheet.
    ASSERT_EQ(tool({"-xs", fontPath, "0", "-o", file("f.json")}).status, 0);
    EXPECT_FALSE(exists(file("f-1.png")));
    // Character 0xE4 gets a glyph of width 2 with shade 3 in both of its rows.
    QImage sheet(QString::fromStdString(file("f-0.png")));
    // 228 = 14 * 16 + 4, so the cell is in column 4 and row 14: x = 4 * 3 = 12, y = 14 * 2 = 28.
    const int left = 4 * 3;
    const int top = 14 * 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            sheet.setPixel(left + x, top + y, 3);
    ASSERT_TRUE(sheet.save(QString::fromStdString(file("f-0.png"))));
    std::string metrics(readFile(file("f.json")).data(), readFile(file("f.json")).size());
    // Blank, it shows the data of another blank glyph; drawn, it gets data of its own.
    const size_t line = metrics.find("{\"code\": 228, \"width\": 0, \"data\": true, \"same\": ");
    ASSERT_NE(line, std::string::npos);
    // This swaps the line that shares another blank glyph's data through "same" for one of width 2
    // with data of its own, so the rebuild takes the pixels just drawn.
    metrics.replace(line, metrics.find('}', line) + 1 - line, "{\"code\": 228, \"width\": 2, \"data\": true}");
    writeFile(file("f.json"), text(metrics));

    // Styles 1 to 5 have no sheets after a style-0 export, so the rebuild needs a font to take
    // them from.
    EXPECT_EQ(toolError({"-cf", file("f.json"), "-o", file("new.bin")}),
              "style 1 has no sheet in '" + file("f.json") + "'; give a font to take its glyphs from");
    auto r = tool({"-cf", file("f.json"), fontPath, "-o", file("new.bin")});
    ASSERT_EQ(r.status, 0) << r.err;

    r = tool({"-rt", file("new.bin"), "0", "A\\xe4\\x01", "-o", file("text.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each glyph adds its width plus the spacing of 1: 'A' gives 3 + 1 and 0xE4 gives 2 + 1, which
    // totals 7. The trailing 0x01 adds nothing (compare the last case of the next test), so 0xE4
    // fills columns 4 and 5.
    EXPECT_EQ(r.out, "7\n");
    const Image image = readImage(file("text.png"));
    ASSERT_EQ(image.width, 7u);
    ASSERT_EQ(image.height, 2u);
    // With no palette, a shade 3 pixel must come out in this ramp colour.
    const std::array<uint8_t, 4> three = Font::rampColour(3);
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 4; x < 6; ++x)
            EXPECT_TRUE(std::equal(three.begin(), three.end(), image.pixels.begin() + 4 * (y * 7 + x))) << x << y;
}

TEST_F(FontCommandsTest, renderTextMeasuresLinesAsTheGameDoes)
{
    // "AB" is 3 + 1 + 3 + 1 = 8 wide. "A\nAAA" takes its width from the longer line (4 * 3 = 12)
    // and is 2 + 1 + 2 = 5 high. The control bytes measure 0, and then no image is written.
    const struct
    {
        std::string text;
        std::string width;
        uint32_t height;
    } cases[] = {
        {"AB", "8\n", 2},
        {"A\\nAAA", "12\n", 5},
        {"\\x01\\x1f", "0\n", 0},
    };
    for (const auto& c : cases) {
        // Naming the output by the text's length (2, 6 and 8 here) gives each case its own file.
        const auto r = tool({"-rt", fontPath, "0", c.text, "-o", file(std::to_string(c.text.size()) + ".png")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.width) << c.text;
        EXPECT_EQ(exists(file(std::to_string(c.text.size()) + ".png")), c.height > 0);
        if (c.height > 0) {
            EXPECT_EQ(readImage(file(std::to_string(c.text.size()) + ".png")).height, c.height);
        }
    }
}

TEST_F(FontCommandsTest, failuresNameTheirCause)
{
    ASSERT_EQ(tool({"-xs", fontPath, "-o", file("f.json")}).status, 0);
    writeFile(file("bad.json"), text("{\"reserved\": 1}"));
    writeFile(file("wrong.png"), Bytes());
    QImage outside(QString::fromStdString(file("f-0.png")));
    outside.setPixel(45, 2, 1); // in the cell of character 31, which is 0 wide
    ASSERT_TRUE(outside.save(QString::fromStdString(file("outside-0.png"))));
    std::string metrics(readFile(file("f.json")).data(), readFile(file("f.json")).size());
    // Only the first mention of the sheet, the one for style 0, points to the altered copy.
    metrics.replace(metrics.find("f-0.png"), 7, "outside-0.png");
    writeFile(file("outside.json"), text(metrics));

    const struct
    {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-cf", file("none.json"), "-o", file("x.bin")}, "could not open file '" + file("none.json") + "'"},
        {{"-cf", file("bad.json"), "-o", file("x.bin")},
         "metrics '" + file("bad.json") + "': \"reserved\" must be 1044 bytes in hexadecimal"},
        {{"-cf", file("outside.json"), "-o", file("x.bin")},
         "sheet '" + file("outside-0.png") + "' has pixels outside style 0, character 31 (0x2)"},
        {{"-xs", fontPath, "6", "-o", file("x.json")}, "invalid argument '6', expected style or output"},
        {{"-rt", fontPath, "0"}, "too few arguments for '-rt', expected text"},
        {{"-rt", fontPath, "0", "A", "-p", gimpPath, "-c", "250", "-o", file("x.png")},
         "invalid argument '250', expected colour set: 8 palette indices separated by commas, or the first of 8"},
        {{"-xf", fontPath, "0", "65", "-p", gimpPath, "-c", "1,2", "-o", file("x.png")},
         "invalid argument '1,2', expected colour set: 8 palette indices separated by commas, or the first of 8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toolError(c.args), c.message);
    // None of the failing cases leaves an output behind.
    EXPECT_FALSE(exists(file("x.bin")));
    EXPECT_FALSE(exists(file("x.png")));
}

} // namespace
} // namespace tazek::Test
