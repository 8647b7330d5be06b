// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/IndexedImage.h"
#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// Inputs an attacker would try: small files that ask for huge pictures, files that are no files,
// outputs that are no files, and damaged inputs whose error must name the cause.
namespace tazek::Test {
namespace {

// The unit both for the memory ceiling the refusals must stay under and for the padding of the
// oversized palette.
constexpr uint64_t MEGABYTE = 1 << 20;

// Computes the reflected CRC-32 that ends every PNG chunk, one bit at a time. 0u - (crc & 1) is
// all ones only when the low bit is set, so the polynomial is XORed in only for those bits.
uint32_t crc32(const char* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint8_t>(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG stores lengths, sizes and checksums most significant byte first.
void putBigEndian(Bytes& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        put1(bytes, static_cast<uint8_t>(value >> shift));
}

// A chunk is its length, type, data and a CRC. The CRC covers the type and data but not the
// length, which is why body is assembled apart from png.
void putChunk(Bytes& png, const std::string& type, const Bytes& data)
{
    putBigEndian(png, static_cast<uint32_t>(data.size()));
    Bytes body = text(type);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    putBigEndian(png, crc32(body.data(), body.size()));
}

// A PNG of some sixty bytes whose header announces `width` x `height` RGBA pixels.
Bytes pngClaiming(uint32_t width, uint32_t height, uint8_t colourType = 6)
{
    Bytes png = text("\x89PNG\r\n\x1a\n");
    Bytes header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    // The header continues with bit depth 8, the colour type, and zero bytes for compression,
    // filter and interlace.
    for (uint8_t value : {uint8_t{8}, colourType, uint8_t{0}, uint8_t{0}, uint8_t{0}})
        put1(header, value);
    putChunk(png, "IHDR", header);
    // Colour type 3 is paletted and needs a PLTE chunk, here of two 3-byte colours.
    if (colourType == 3)
        putChunk(png, "PLTE", Bytes(6, '\x40'));
    // The pixel data is only a few bytes, so only the announced size could make a reader allocate
    // much.
    putChunk(png, "IDAT", Bytes{'\x78', '\x9c', '\x03', 0, 0, 0, 0, 1});
    putChunk(png, "IEND", {});
    return png;
}

// 38 bytes: a GIF of one 1 x 1 picture on a logical screen of `width` x `height`, which Qt's GIF
// reader allocates and fills whatever size the picture has.
Bytes gifOnScreen(uint16_t width, uint16_t height)
{
    Bytes gif = text("GIF89a");
    // The logical screen's width and height follow the signature.
    for (uint16_t value : {width, height})
        put2(gif, value);
    for (uint8_t value : {0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2c})
        put1(gif, value);
    for (uint16_t value : {0, 0, 1, 1})
        put2(gif, value);
    for (uint8_t value : {0, 2, 2, 0x44, 0x01, 0, 0x3b})
        put1(gif, value);
    return gif;
}

// 36 bytes: a graphic of two frames of 65535 x 65535 pixels, 34 GB once decoded.
Bytes graphicBomb()
{
    // The fourth field, 2, is the frame count. The three offsets bound two frames of 6 bytes each:
    // 12 header bytes plus 3 * 4 offset bytes gives 24, then 30, then the end at 36. Decoded, this
    // is 65535 * 65535 * 2 = 8589672450 pixels.
    Bytes bytes;
    for (uint16_t value : {65535, 65535, 0, 2, 0, 0})
        put2(bytes, value);
    for (uint32_t offset : {24, 30, 36})
        put4(bytes, offset);
    for (int frame = 0; frame < 2; ++frame)
        for (uint16_t value : {1, 0, 0})
            put2(bytes, value);
    return bytes;
}

using Result = Test::Run;

// Making device nodes requires an effective user id of 0.
bool isRoot()
{
    return geteuid() == 0;
}

// Each test gets a fresh folder with a two-colour palette, an archive of two text entries and a 2
// x 2 graphic.
class HostileInput : public ::testing::Test
{
protected:
    HostileInput()
    {
        writeFile(file("palette.gpl"), text(gimpText({{0, 0, 0}, {252, 252, 252}})));
        writeFile(file("game.lbx"), archive({text("notes"), text("more notes")}));
        writeFile(file("graphic.bin"), rawGraphic(2, 2, {{0, 1, 2, 3}}));
    }

    std::string file(const std::string& name) const { return dir.file(name); }

    // Runs a command that must fail with `message` and write nothing.
    void expectRefusal(const std::vector<std::string>& args, const std::string& message) const
    {
        // Cases repeat the same commands, so failures are labelled with the first two arguments.
        SCOPED_TRACE(args[0] + " " + args[1]);
        // Comparing the folder before and after catches any output or leftover file from a refused
        // command.
        const std::vector<std::string> before = listFolder(dir.path());
        const Result result = tool(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "error: " + message + "\n");
        EXPECT_EQ(listFolder(dir.path()), before);
    }

    TempDir dir;
};

TEST_F(HostileInput, picturesBeyondThePixelBudgetAreRefusedBeforeTheyAreAllocated)
{
    writeFile(file("bomb.bin"), graphicBomb());
    writeFile(file("huge.png"), pngClaiming(20000, 20000));
    writeFile(file("screen.gif"), gifOnScreen(16000, 16000));
    // A valid palette padded with 2 MB of spaces, past the 1048576-byte cap.
    std::string hugePalette = gimpText({{1, 2, 3}}) + std::string(2 * MEGABYTE, ' ');
    writeFile(file("huge.gpl"), text(hugePalette));
    const std::string limit = "more than the limit of 67108864 (TAZEK_MAX_PIXELS)";
    const std::string graphic = "graphic " + file("bomb.bin");
    // 20000 * 20000 = 400000000 pixels, almost six times the limit.
    const std::string image = "image '" + file("huge.png") + "' (20000x20000) needs 400000000 pixels, " + limit;
    const struct
    {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-xg", file("bomb.bin"), "1", "-p", file("palette.gpl"), "-o", file("out.png")},
         graphic + " (65535x65535, 2 frames) needs 8589672450 pixels, " + limit},
        {{"-xg", file("bomb.bin"), "-p", file("palette.gpl"), "-o", file("out.png")},
         graphic + " (65535x65535, 2 frames) needs 8589672450 pixels, " + limit},
        {{"-cg", "none", "-p", file("palette.gpl"), "-i", file("huge.png"), "-o", file("out.bin")}, image},
        {{"-cg", "none", "-p", file("palette.gpl"), "-s", file("huge.png"), "1", "1", "1", "-o", file("out.bin")},
         image},
        {{"-cc", file("palette.gpl"), "-i", file("huge.png"), "-o", file("out.bin")},
         "cursor size has to be 24x24 pixels"},
        {{"-cg", "none", "-p", file("palette.gpl"), "-i", file("screen.gif"), "-o", file("out.bin")},
         "could not read image '" + file("screen.gif") + "' (its pixels do not have the size of its header)"},
        {{"-xp", file("huge.gpl"), "-o", file("out.gpl")},
         "gimp palette '" + file("huge.gpl") + "' is " + std::to_string(hugePalette.size()) +
             " bytes, more than the 1048576 a palette may have"},
    };
    // Each case runs twice: once to check the message and the unchanged folder, and again to
    // record peak memory. That peak must stay under 100 MB, far below what the announced sizes
    // would take.
    for (size_t k = 0; k < std::size(cases); ++k) {
        expectRefusal(cases[k].args, cases[k].message);
        const Result result = tool(cases[k].args);
        RecordProperty("peakBytes" + std::to_string(k), std::to_string(result.peakBytes));
        EXPECT_LT(result.peakBytes, 100 * MEGABYTE) << cases[k].message;
    }
}

// An export's sheets are read by the rebuild and the font import, which take their pixels as
// indices: the budget holds there too.
TEST_F(HostileInput, indexedSheetsBeyondThePixelBudgetAreRefusedBeforeTheyAreDecoded)
{
    // Colour type 3 makes the PNG paletted, so it goes through the indexed reader, whose budget
    // check this tests directly.
    writeFile(file("huge.png"), pngClaiming(20000, 20000, 3));
    try {
        Tool::IndexedImage::read(file("huge.png"));
        ADD_FAILURE() << "no refusal";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "image '" + file("huge.png") +
                                                 "' (20000x20000) needs 400000000 pixels, more than the limit of "
                                                 "67108864 (TAZEK_MAX_PIXELS)");
    }
}

TEST_F(HostileInput, inputsThatAreNoRegularFileAreRefusedWithoutWaiting)
{
    std::vector<std::string> paths{file("pipe")};
    // Opening a FIFO for reading blocks until a writer appears, so the tool has to refuse it by
    // its file type without opening it to read.
    ASSERT_EQ(mkfifo(paths[0].c_str(), 0644), 0);
    // The character device can only be made as root, so other users test the FIFO alone.
    if (isRoot()) {
        paths.push_back(file("zero"));
        ASSERT_EQ(mknod(paths[1].c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
    }
    for (const std::string& path : paths) {
        const std::string refused = "could not open '" + path + "' (not a regular file)";
        expectRefusal({"-l", path}, refused);
        expectRefusal({"-i", path}, refused);
        expectRefusal({"-xp", path, "-o", file("out.gpl")}, refused);
        expectRefusal({"-xg", file("graphic.bin"), "-p", path, "-o", file("out.png")}, refused);
        // The image reader words its refusal as "could not read image", not "could not open".
        expectRefusal({"-cg", "none", "-p", file("palette.gpl"), "-i", path, "-o", file("out.bin")},
                      "could not read image '" + path + "' (not a regular file)");
    }
}

TEST_F(HostileInput, outputsThatCannotBeReplacedSafelyAreRefusedWithTheirCause)
{
    writeFile(file("read-only"), text("kept"));
    chmod(file("read-only").c_str(), 0444);
    // The link's target is resolved relative to the folder and does not exist.
    std::filesystem::create_symlink("nowhere", file("dangling"));
    expectRefusal({"-xb", file("game.lbx"), "1", "-o", file("read-only")},
                  "could not write to '" + file("read-only") + "' (it is read-only)");
    expectRefusal({"-xp", file("palette.gpl"), "-o", file("dangling")},
                  "could not write to '" + file("dangling") + "' (it is a dangling symbolic link)");
    // The -cl message gives the path without quotes, and the test expects exactly that.
    expectRefusal({"-cl", file("palette.gpl"), "-o", file("read-only")},
                  "could not write to " + file("read-only") + " (it is read-only)");
    // None of the refusals may have touched the read-only file.
    EXPECT_EQ(readFile(file("read-only")), text("kept"));
}

TEST_F(HostileInput, anOutputDeviceIsWrittenAndStaysADevice)
{
    if (!isRoot())
        GTEST_SKIP() << "only the super-user can make device nodes";
    const std::string node = file("null");
    ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    // Writing to the node must leave it a character device, not replace it with a regular file,
    // which stat then checks.
    const Result result = tool({"-xb", file("game.lbx"), "1", "-o", node});
    EXPECT_EQ(result.status, 0) << result.err;
    struct stat info = {};
    stat(node.c_str(), &info);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(HostileInput, damagedInputsAreReportedWithTheirOwnReason)
{
    const std::string header = "GIMP Palette\nName: hand-made\n#\n";
    // Blank lines and a colour name after the values are accepted.
    writeFile(file("trailing.gpl"), text(header + "1 2 3\n\n4 5 6 red\n\n"));
    writeFile(file("out-of-range.gpl"), text(header + "1 2 3\n4 300 6\n"));
    std::string tooMany = header;
    for (int k = 0; k < 257; ++k)
        tooMany += "1 2 3\n";
    writeFile(file("too-many.gpl"), text(tooMany));
    Bytes damaged = archive({text("notes"), text("more notes")});
    // A single extra byte at the end is enough for the archive to be refused with "invalid size".
    damaged.push_back(0);
    writeFile(file("damaged.lbx"), damaged);
    Bytes empty; // a graphic of 0 x 5 pixels
    for (uint16_t value : {0, 5, 0, 1, 0, 0})
        put2(empty, value);
    // 12 header bytes plus two offsets put the frame at 20. Its 4 bytes end at 24.
    for (uint32_t offset : {20, 24})
        put4(empty, offset);
    for (uint16_t value : {1, 0})
        put2(empty, value);
    writeFile(file("empty.bin"), empty);
    // The sheet is valid; the last case is refused only because its frame count is 0.
    writeImage(file("sheet.png"), Image{2, 2, std::vector<uint8_t>(16, 255)});

    EXPECT_EQ(tool({"-xp", file("trailing.gpl"), "-o", file("trailing-out.gpl")}).status, 0);
    expectRefusal({"-xp", file("out-of-range.gpl"), "-o", file("out.gpl")},
                  "could not parse gimp palette (line 5: '300' is not a number from 0 to 255)");
    expectRefusal({"-xp", file("too-many.gpl"), "-o", file("out.gpl")},
                  "gimp palette has too many colors (line 260 holds color 257)");
    expectRefusal({"-i", file("damaged.lbx"), "1"},
                  "'" + file("damaged.lbx") + "' is not a valid moo2 lbx file (invalid size)");
    expectRefusal({"-xg", file("empty.bin"), "-p", file("palette.gpl"), "-o", file("out.png")},
                  "the picture for '" + file("out.png") + "' has no pixels (0x5)");
    expectRefusal(
        {"-cg", "none", "-p", file("palette.gpl"), "-s", file("sheet.png"), "1", "1", "0", "-o", file("out.bin")},
        "a graphic needs at least one frame, and no frame was given");
}

// Each pixel drawn as a run of its own: the encoder joins them, and every field after differs.
TEST_F(HostileInput, aLongDifferenceReportStopsWithACountOfTheRest)
{
    Bytes frame;
    for (uint16_t value : {1, 0})
        put2(frame, value);
    // Each of the 20 rows holds 50 single-pixel runs, matching the 50 x 20 size in the header.
    for (int row = 0; row < 20; ++row) {
        for (int x = 0; x < 50; ++x) {
            put2(frame, 1);
            put2(frame, 0);
            put2(frame, 5);
        }
        for (uint16_t value : {0, 1})
            put2(frame, value);
    }
    for (uint16_t value : {0, 1000})
        put2(frame, value);
    Bytes graphic;
    for (uint16_t value : {50, 20, 0, 1, 0, 0})
        put2(graphic, value);
    // The second offset marks where the frame ends.
    for (uint32_t offset : {20u, 20u + static_cast<uint32_t>(frame.size())})
        put4(graphic, offset);
    graphic.insert(graphic.end(), frame.begin(), frame.end());
    writeFile(file("graphic.bin"), graphic);

    // The recreation does not match its input. Every field after the first difference is reported,
    // so the report is long.
    const Result result = tool({"-cd", file("graphic.bin"), "-o", file("out.bin")});
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> all;
        std::istringstream in(result.err);
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        return all;
    }();
    ASSERT_EQ(lines.size(), 42u) << result.err;
    EXPECT_EQ(lines[40].rfind("debug ... and ", 0), 0u) << lines[40];
    EXPECT_EQ(lines[41], "error: debug graphic frame   0");
}

TEST_F(HostileInput, aFontWhoseGlyphsLieOutsideTheEntryFailsItsRecreation)
{
    Bytes font = fontEntry({8, 8, 8, 8, 8, 8}, 4, 0);
    // Setting the last byte of the 4-byte field at 2972 + 4 * 5 to 0x7F adds 0x7F000000 =
    // 2130706432. The start of style 0's character 5 becomes 2130715548, far past the entry.
    const unsigned int at = 2972 + 4 * 5;
    font[at + 3] = 0x7F;
    writeFile(file("font.bin"), font);
    const Result result = tool({"-cd", file("font.bin"), "-o", file("out.bin")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "error: " + file("font.bin") +
                              ": style 0, character 5 starts at 2130715548, past the end of "
                              "the entry\n");
    EXPECT_FALSE(exists(file("out.bin")));
}

TEST(Window, withoutADisplayTheProgramFailsWithAnErrorInsteadOfAnAbort)
{
    TempDir dir;
    const std::string noDisplay = "error: could not open the window: no display to show it on (DISPLAY is not set); "
                                  "the commands of --help work without one\n";
    // Starting with no arguments or with a folder both open the window.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{dir.path()}}) {
        const Result result = tool(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, noDisplay);
    }
    // A display that does not answer: Qt's fatal message, then our exit instead of its abort.
    const Result unanswered = tool({}, {"DISPLAY=:4242"});
    EXPECT_EQ(unanswered.status, 1);
    EXPECT_EQ(unanswered.err, "error: could not open the window: could not connect to display :4242\n");
}

} // namespace
} // namespace tazek::Test
