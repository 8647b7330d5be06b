// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tazek::Test {
namespace {

// Cursor image i holds index (i * 7 + k) % 255 + 1 at pixel k, except every third pixel, which is
// transparent.
uint8_t cursorIndex(unsigned int image, unsigned int k)
{
    // Pixels whose position is a multiple of three get index 0. All others get (image * 7 + k) %
    // 255 + 1, which always lies in 1 to 255 and never hits 0. For image 2, pixel 4 gives 18 % 255
    // + 1 = 19; pixel 0 gives 0.
    return k % 3 == 0 ? 0 : static_cast<uint8_t>((image * 7 + k) % 255 + 1);
}

// Frame f of the 10 x 10 test graphic holds index f * 10 + p % 10 at pixel p.
std::vector<std::vector<uint8_t>> graphicFrames(unsigned int count)
{
    // For frame 3, pixel 27 holds 3 * 10 + 7 = 37. Five frames use indices 0 to 49, and each frame
    // differs from the others.
    std::vector<std::vector<uint8_t>> frames(count);
    for (unsigned int f = 0; f < count; ++f)
        for (unsigned int p = 0; p < 100; ++p)
            frames[f].push_back(static_cast<uint8_t>(f * 10 + p % 10));
    return frames;
}

// Each test gets a fresh temporary folder. The constructor writes five inputs there: a bare cursor
// set, a five-frame graphic, a three-colour gimp palette, a font entry and a three-entry archive.
class Extract : public ::testing::Test
{
protected:
    Extract()
    {
        // The constructor body runs after every member is initialised, so the paths and palettes
        // below already exist when the files are written.
        writeFile(cursorPath, cursorSet(palette, cursorIndex));
        writeFile(graphicPath, rawGraphic(10, 10, graphicFrames(5), palette, 0, 256));
        writeFile(gimpPath, text(gimpText(gimpColors)));
        writeFile(fontPath, fontEntry({8, 9, 10, 11, 12, 13}, 5, 65));
        // Archive entries are 0 text, 1 a cursor set equal to cursor.bin, and 2 a 1 x 1 graphic.
        // The tests address them by these indices.
        writeFile(archivePath,
                  archive({text("notes"), cursorSet(palette, cursorIndex), rawGraphic(1, 1, {{16}}, palette, 16, 2)}));
    }

    std::string file(const std::string& name) const { return dir.file(name); }

    // The files the fixture made: a failed command must leave the folder like this.
    std::vector<std::string> fixtureFiles() const
    {
        // Kept in sorted order to match listFolder output. It must change whenever the constructor
        // writes a different set of files.
        return {"a.lbx", "cursor.bin", "font.bin", "graphic.bin", "pal.gpl"};
    }

    // dir is declared before the path members, whose initialisers call file(), so this order must
    // stay.
    TempDir dir;
    const Palette palette = distinctPalette();
    const std::vector<Color> gimpColors = {{8, 16, 24}, {200, 100, 0}, {0, 0, 252}};
    // The expected palette when the gimp file is used. Only its first three colours come from
    // gimpColors.
    const Palette gimpPalette = paletteOf(gimpColors);
    const std::string cursorPath = file("cursor.bin");
    const std::string graphicPath = file("graphic.bin");
    const std::string gimpPath = file("pal.gpl");
    const std::string fontPath = file("font.bin");
    const std::string archivePath = file("a.lbx");
};

// The pixels of `image` at cell `cell` of a sheet whose rows hold `columns` cells of `size` pixels.
std::vector<uint8_t> cell(const Image& sheet, unsigned int columns, unsigned int cell, unsigned int width,
                          unsigned int height)
{
    std::vector<uint8_t> pixels;
    // For cell 5 of a sheet with 4 columns of 24-pixel cells, left is (5 % 4) * 24 = 24 and top is
    // (5 / 4) * 24 = 24.
    const unsigned int left = (cell % columns) * width;
    const unsigned int top = (cell / columns) * height;
    for (unsigned int y = top; y < top + height; ++y) {
        // Sheet pixels are four bytes each (RGBA), so a row's start is the pixel offset y * width
        // + left times four.
        const auto row = sheet.pixels.begin() + (y * sheet.width + left) * 4;
        pixels.insert(pixels.end(), row, row + width * 4);
    }
    return pixels;
}

std::vector<uint8_t> cursorImage(const Palette& palette, unsigned int image)
{
    std::vector<uint8_t> pixels;
    // A cursor image is 24 x 24 = 576 pixels. Index 0 becomes fully transparent zero bytes; every
    // other index takes its palette colour.
    for (unsigned int k = 0; k < 576; ++k) {
        const uint8_t index = cursorIndex(image, k);
        const auto color = index ? pixel(palette, index) : std::array<uint8_t, 4>{0, 0, 0, 0};
        pixels.insert(pixels.end(), color.begin(), color.end());
    }
    return pixels;
}

std::vector<uint8_t> graphicFrame(const Palette& palette, unsigned int frame)
{
    std::vector<uint8_t> pixels;
    // Frames are regenerated up to the one wanted, and only the last is used.
    const auto frames = graphicFrames(frame + 1);
    for (uint8_t index : frames[frame]) {
        const auto color = pixel(palette, index);
        pixels.insert(pixels.end(), color.begin(), color.end());
    }
    return pixels;
}

TEST_F(Extract, binaryExtractionWritesTheEntryBytesUnchanged)
{
    // Entry 1 of the archive is the cursor set, so the output must equal the bytes that built it.
    // Success prints nothing.
    const auto result = tool({"-xb", archivePath, "1", "-o", file("out.bin")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(file("out.bin")), cursorSet(palette, cursorIndex));
}

TEST_F(Extract, binaryExtractionReadsOnlyArchiveEntries)
{
    // A bare cursor file given to -xb is rejected as not an archive, and no output file is left
    // behind.
    EXPECT_NE(toolError({"-xb", cursorPath, "0", "-o", file("out.bin")}).find("is not a valid moo2 lbx file"),
              std::string::npos);
    EXPECT_FALSE(exists(file("out.bin")));
}

TEST_F(Extract, cursorSetBecomesASheetOfTwentyCursorsFourPerRow)
{
    // The same sheet must come from the cursor set read out of the archive and from the bare file.
    // The sheet is 4 columns of 24 pixels, 96 wide, and 20 / 4 = 5 rows, 120 high.
    for (const std::vector<std::string>& source : {std::vector<std::string>{archivePath, "1"}, {cursorPath}}) {
        std::vector<std::string> args{"-xc"};
        args.insert(args.end(), source.begin(), source.end());
        args.insert(args.end(), {"-o", file("sheet.png")});
        const auto result = tool(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "");
        const Image sheet = readImage(file("sheet.png"));
        ASSERT_EQ(sheet.width, 96u);
        ASSERT_EQ(sheet.height, 120u);
        for (unsigned int i = 0; i < 20; ++i)
            EXPECT_EQ(cell(sheet, 4, i, 24, 24), cursorImage(palette, i)) << "cursor " << i;
    }
}

TEST_F(Extract, cursorIndexGivesOneImageDrawnWithTheChosenPalette)
{
    // 19 is the last valid cursor index; 20 is rejected in the failure test.
    ASSERT_EQ(tool({"-xc", cursorPath, "19", "-o", file("c.png")}).status, 0);
    const Image own = readImage(file("c.png"));
    EXPECT_EQ(own.width * own.height, 576u);
    EXPECT_EQ(own.pixels, cursorImage(palette, 19));

    // The long forms --palette and --out work like -p and -o. The gimp palette replaces the cursor
    // set's own colours.
    ASSERT_EQ(tool({"-xc", cursorPath, "2", "--palette", gimpPath, "--out", file("c.png")}).status, 0);
    EXPECT_EQ(readImage(file("c.png")).pixels, cursorImage(gimpPalette, 2));
}

TEST_F(Extract, graphicBecomesASheetWithTransparentSpareCells)
{
    // Five frames laid two per row need three rows: 2 x 10 = 20 wide, 3 x 10 = 30 high. The sixth
    // cell has no frame and must be all zero, i.e. transparent.
    const auto result = tool({"-xg", graphicPath, "-o", file("sheet.png")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    const Image sheet = readImage(file("sheet.png"));
    ASSERT_EQ(sheet.width, 20u);
    ASSERT_EQ(sheet.height, 30u);
    for (unsigned int f = 0; f < 5; ++f)
        EXPECT_EQ(cell(sheet, 2, f, 10, 10), graphicFrame(palette, f)) << "frame " << f;
    EXPECT_EQ(cell(sheet, 2, 5, 10, 10), std::vector<uint8_t>(400, 0));
}

TEST_F(Extract, graphicFrameIndexGivesOneFrameDrawnWithTheChosenPalette)
{
    // JPEG is lossy, so only the size is checked, not the pixels.
    ASSERT_EQ(tool({"-xg", graphicPath, "4", "-o", file("f.jpg")}).status, 0);
    EXPECT_EQ(readImage(file("f.jpg")).width, 10u);

    ASSERT_EQ(tool({"-xg", graphicPath, "0", "-p", gimpPath, "-o", file("f.png")}).status, 0);
    EXPECT_EQ(readImage(file("f.png")).pixels, graphicFrame(gimpPalette, 0));

    // The graphic has frames 0 to 4, so 5 is out of range.
    EXPECT_EQ(toolError({"-xg", graphicPath, "5", "-o", file("f.png")}),
              "invalid frame index '5' for graphic " + graphicPath);
}

TEST_F(Extract, asGameGivesGlassAlphaWhereGlassWasAndKeepsEveryOtherPixelAndTheIndices)
{
    // Rows 0 and 1 hold glass slots 0 to 3 in a graphic with the shadows flag.
    std::vector<std::vector<uint8_t>> frames = graphicFrames(1);
    // The first 20 pixels are rows 0 and 1 of the 10-wide frame. They cycle through indices 0xF0
    // to 0xF3.
    for (unsigned int p = 0; p < 20; ++p)
        frames[0][p] = static_cast<uint8_t>(0xF0 + p % 4);
    Bytes glassy = rawGraphic(10, 10, frames, palette, 0, 256);
    // The OR keeps the other bits of header byte 11 unchanged.
    glassy[11] = static_cast<char>(glassy[11] | 0x08);
    writeFile(file("glass.bin"), glassy);

    ASSERT_EQ(tool({"-xg", file("glass.bin"), "-o", file("stored.png")}).status, 0);
    const auto game = tool({"-xg", file("glass.bin"), "--as-game", "-o", file("game.png")});
    ASSERT_EQ(game.status, 0) << game.err;
    const Image stored = readImage(file("stored.png"));
    const Image drawn = readImage(file("game.png"));
    ASSERT_EQ(drawn.pixels.size(), 400u);
    std::vector<uint8_t> colours;
    for (uint8_t index : frames[0]) {
        const auto colour = pixel(palette, index);
        colours.insert(colours.end(), colour.begin(), colour.end());
    }
    // Without the option, glass pixels are drawn as their plain palette colours like any other
    // index.
    EXPECT_EQ(stored.pixels, colours);
    // The known slots over nothing: black at 50, 50 and 10 percent, yellow at 50 percent.
    const std::vector<uint8_t> glass[] = {{0, 0, 0, 128}, {0, 0, 0, 128}, {0, 0, 0, 26}, {252, 252, 0, 128}};
    // Pixels 20 to 99 are not glass, so the game rendering must match the stored one there.
    for (unsigned int p = 0; p < 100; ++p) {
        const std::vector<uint8_t> got(drawn.pixels.begin() + p * 4, drawn.pixels.begin() + p * 4 + 4);
        if (p < 20)
            EXPECT_EQ(got, glass[p % 4]) << p;
        else
            EXPECT_EQ(got, std::vector<uint8_t>(stored.pixels.begin() + p * 4, stored.pixels.begin() + p * 4 + 4)) << p;
    }

    // Indexed output keeps the indices, with the option or without.
    ASSERT_EQ(tool({"-xg", file("glass.bin"), "-ix", "-o", file("indexed.png")}).status, 0);
    ASSERT_EQ(tool({"-xg", file("glass.bin"), "--as-game", "-ix", "-o", file("both.png")}).status, 0);
    // Indexed output carries indices, not colours, so the option must not change a single byte.
    EXPECT_EQ(readFile(file("both.png")), readFile(file("indexed.png")));

    // An archive takes the glass colours of the FONTS.LBX beside it: slot 2 as opaque red.
    Bytes font = fontEntry({8, 9, 10, 11, 12, 13}, 5, 65);
    const char red[] = {100, 63, 0, 0};
    // Pixel 2 holds index 0xF2, glass slot 2, so its colour is in RGBA bytes 8 to 11 of the output
    // compared below.
    std::copy(red, red + 4, font.begin() + 8);
    writeFile(file("FONTS.LBX"), archive({font}));
    writeFile(file("glass.lbx"), archive({glassy}));
    // The two numbers are the archive entry and the frame, both 0.
    ASSERT_EQ(tool({"-xg", file("glass.lbx"), "0", "0", "-ag", "-o", file("red.png")}).status, 0);
    const Image reds = readImage(file("red.png"));
    EXPECT_EQ(std::vector<uint8_t>(reds.pixels.begin() + 8, reds.pixels.begin() + 12),
              (std::vector<uint8_t>{252, 0, 0, 255}));

    // An animated GIF draws glass in the nearest colours; without the option it is as before.
    ASSERT_EQ(tool({"-xa", file("glass.bin"), "-o", file("stored.gif")}).status, 0);
    ASSERT_EQ(tool({"-xa", file("glass.bin"), "--as-game", "-o", file("game.gif")}).status, 0);
    // Only a difference from the plain GIF is checked, not the chosen colours.
    EXPECT_NE(readFile(file("game.gif")), readFile(file("stored.gif")));
}

TEST_F(Extract, fontGlyphIsWrittenAtItsWidthAndTheFontsHeight)
{
    // Font 1, character 66. The glyph is written 5 pixels wide and 9 high.
    ASSERT_EQ(tool({"-xf", fontPath, "1", "66", "-p", gimpPath, "-o", file("g.png")}).status, 0);
    const Image glyph = readImage(file("g.png"));
    EXPECT_EQ(glyph.width, 5u);
    EXPECT_EQ(glyph.height, 9u);

    // Character 65 draws nothing, which is not an error: status 0, no message and no file.
    const auto blank = tool({"-xf", fontPath, "1", "65", "-p", gimpPath, "-o", file("blank.png")});
    EXPECT_EQ(blank.status, 0);
    EXPECT_EQ(blank.out + blank.err, "");
    EXPECT_FALSE(exists(file("blank.png")));
}

TEST_F(Extract, paletteOfACursorSetIsWrittenAsGimpText)
{
    // Entry 1 of the archive is the cursor set, whose palette is written out.
    const auto result = tool({"-xp", archivePath, "1", "-o", file("p.gpl")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    const Bytes written = readFile(file("p.gpl"));
    const std::string gpl(written.begin(), written.end());
    const std::string head = "GIMP Palette\nName: Master of Orion 2 palette\n#\n"
                             "  0   0 252    (  0   0 252)    #0000FC\n";
    EXPECT_EQ(gpl.substr(0, head.size()), head);
    EXPECT_NE(gpl.find("\n 40  64 212    ( 40  64 212)    #2840D4\n"), std::string::npos); // colour 74
    EXPECT_EQ(gpl.substr(gpl.size() - 40), "252 192   0    (252 192   0)    #FCC000\n");
    EXPECT_EQ(std::count(gpl.begin(), gpl.end(), '\n'), 259);
}

TEST_F(Extract, gimpPaletteOverlaidWithAGraphicsPalettePart)
{
    // The gimp palette comes first, and entry 2's palette part is laid over it.
    ASSERT_EQ(tool({"-xp", gimpPath, archivePath, "2", "-o", file("p.gpl")}).status, 0);
    const Bytes written = readFile(file("p.gpl"));
    std::vector<std::string> lines;
    std::string line;
    // Splits on '\n'. Text after the last newline would be dropped, which this output does not
    // have.
    for (char c : written) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    ASSERT_EQ(lines.size(), 259u);
    EXPECT_EQ(lines[3], "  8  16  24    (  8  16  24)    #081018");
    EXPECT_EQ(lines[5], "  0   0 252    (  0   0 252)    #0000FC");
    EXPECT_EQ(lines[6], "  0   0   0    (  0   0   0)    #000000");
    // Colours 16 and 17 come from the graphic's palette part; colour 18 is untouched and stays
    // black.
    EXPECT_EQ(lines[3 + 16], " 64   0 188    ( 64   0 188)    #4000BC");
    EXPECT_EQ(lines[3 + 17], " 68   0 184    ( 68   0 184)    #4400B8");
    EXPECT_EQ(lines[3 + 18], "  0   0   0    (  0   0   0)    #000000");
}

TEST_F(Extract, failuresNameTheirCauseAndWriteNothing)
{
    // old.png already exists so the test can check that a failing command does not overwrite it.
    // empty.bin is a graphic with no frames.
    writeFile(file("old.png"), text("old"));
    writeFile(file("empty.bin"), rawGraphic(1, 1, {}, palette, 0, 4));
    const std::string out = file("out.png");
    struct Case
    {
        std::vector<std::string> args;
        std::string message;
    };
    // Each case must fail with exactly this message. The cases cover bad indices, missing values
    // after an option, wrong content types, unreadable palettes, unwritable outputs and extra
    // arguments.
    const Case cases[] = {
        {{"-xb", archivePath, "1", "-o", file("missing/out.bin")},
         "could not write to '" + file("missing/out.bin") + "' (no such file or directory)"},
        {{"-xc", cursorPath, "20", "-o", out}, "invalid argument '20', expected cursor index, palette or output"},
        {{"-xc", cursorPath, "x", "-o", out}, "invalid argument 'x', expected cursor index, palette or output"},
        {{"-xc", cursorPath, "-o"}, "too few arguments for '-xc', expected output path"},
        {{"-xf", fontPath, "6", "0", "-p", gimpPath, "-o", out}, "invalid argument '6', expected font index"},
        {{"-xf", cursorPath, "0", "256", "-p", gimpPath, "-o", out},
         "invalid argument '256', expected character index"},
        {{"-xf", cursorPath, "0"}, "too few arguments for '-xf', expected character index"},
        {{"-xf", cursorPath, "0", "1", gimpPath, "-o", out},
         "invalid argument '" + gimpPath + "', expected -p or --palette"},
        {{"-xf", cursorPath, "0", "1", "", "-o", out}, "invalid argument '', expected -p or --palette"},
        {{"-xf", cursorPath, "0", "1", "-p", gimpPath, "-o", out}, cursorPath + " is of type cursor , not font"},
        {{"-xg", graphicPath, "x", "-o", out}, "invalid argument 'x', expected frame index, palette or output"},
        {{"-xg", cursorPath, "-o", out}, cursorPath + " is of type cursor , not graphic"},
        {{"-xg", graphicPath, "-p"},
         "too few arguments for '-p', expected path to gimp palette, grapic, cursor or lbx file"},
        {{"-xg", graphicPath, "-p", gimpPath},
         "too few arguments for '-p', expected path to binary content or lbx file"},
        {{"-xg", graphicPath, "-p", gimpPath, "-o"}, "too few arguments for '-p', expected output path"},
        {{"-xg", graphicPath, "-p", file("none.gpl"), "-o", out}, "could not open '" + file("none.gpl") + "'"},
        {{"-xg", graphicPath, "0", "-o", file("out.xyz")},
         "could not write to '" + file("out.xyz") + "' (no image format has the extension 'xyz')"},
        {{"-xg", graphicPath, "-o", file("missing/out.png")},
         "could not write to '" + file("missing/out.png") + "' (no such file or directory)"},
        {{"-xg", graphicPath, "5", "-o", file("old.png")}, "invalid frame index '5' for graphic " + graphicPath},
        {{"-xg", file("empty.bin"), "-o", file("old.png")},
         "the picture for '" + file("old.png") + "' has no pixels (0x0)"},
        {{"-xp", archivePath, "0", "-o", out},
         "invalid argument '-o', expected path to gimp palette, grapic, cursor or lbx file"},
        {{"-xp", graphicPath, "extra", "-o", out},
         "invalid argument 'extra', expected end of palette definition after graphic palette"},
        {{"-xp", gimpPath, archivePath, "2", "extra", "-o", out},
         "invalid argument 'extra', expected end of palette definition"},
        {{"-xp", cursorPath, "-o", file("missing/p.gpl")},
         "could not write to '" + file("missing/p.gpl") + "' (no such file or directory)"},
    };
    for (const Case& c : cases) {
        // The trace names the command and the expected message, so a failure shows which case it
        // was.
        SCOPED_TRACE(c.args[0] + " " + c.message);
        EXPECT_EQ(toolError(c.args), c.message);
    }
    // After every case, the folder must hold only the fixture files and the two written in this
    // test, so no case may leave a partial output.
    std::vector<std::string> expected = fixtureFiles();
    expected.insert(expected.end(), {"empty.bin", "old.png"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listFolder(dir.path()), expected);
    // The pre-existing file still holds its old bytes after the cases that named it as output.
    EXPECT_EQ(readFile(file("old.png")), text("old"));
}

} // namespace
} // namespace tazek::Test
