// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/AnimationLoop.h"
#include "forms/Convert.h"
#include "forms/GifWrite.h"
#include "forms/IndexedImage.h"
#include "forms/IndexedPicture.h"
#include "tests/support/GraphicFixtures.h"
#include "tests/tool/ToolFixtures.h"

#include <QImage>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

namespace tazek::Test {
namespace {

using Tool::AnimationLoop;
using Tool::IndexedPicture;

// Four frames of 4 × 2 that draw index 0 among others and leave pixels undrawn; frame 2 is
// cleared by byte 8.
GraphicSpec animation(uint16_t flags, uint8_t returnFrame)
{
    GraphicSpec spec;
    // clearOnce is written as byte 8 of the header, after the width, the height, a zero word and
    // the frame count.
    spec.flags = flags;
    spec.clearOnce = returnFrame;
    // Between them the frames draw indices 0, 2, 4, 5, 7 and 9, so 1 is the lowest index that no
    // frame uses.
    spec.frames = {Frame(0).run(0, {5, 0, 7}).end(), Frame(1).run(1, {9}).end(), Frame(0).run(3, {2}).end(),
                   Frame(1).run(0, {4, 4}).end()};
    return spec;
}

TEST(AnimationLoop, FollowsTheLoopFlagAndByteEight)
{
    struct Case
    {
        uint16_t flags;
        uint8_t byte8;
        std::vector<unsigned int> after; // the frame after frames 0 to 3
        bool holdsAtEnd;
    };
    // Without LOOP the last frame leads to itself and holds; with LOOP it leads back to the byte-8
    // frame, or to frame 0 when byte 8 names the last frame or lies past it.
    const Case cases[] = {
        {0, 0, {1, 2, 3, 3}, true},                // the game holds the last frame
        {0, 2, {1, 2, 3, 3}, true},                // byte 8 alone does not loop
        {Graphic::LOOP, 2, {1, 2, 3, 2}, false},   // back to the byte-8 frame
        {Graphic::LOOP, 0, {1, 2, 3, 0}, false},   // back to the start
        {Graphic::LOOP, 3, {1, 2, 3, 0}, false},   // byte 8 names the last frame
        {Graphic::LOOP, 200, {1, 2, 3, 0}, false}, // byte 8 beyond the frames
    };
    for (const Case& c : cases) {
        const auto entry = content(animation(c.flags, c.byte8));
        const AnimationLoop loop = AnimationLoop::of(*entry);
        std::vector<unsigned int> after;
        for (unsigned int frame = 0; frame < 4; ++frame)
            after.push_back(loop.next(frame));
        EXPECT_EQ(after, c.after) << "flags " << c.flags << ", byte 8 " << int(c.byte8);
        EXPECT_EQ(loop.holds(3), c.holdsAtEnd) << "flags " << c.flags << ", byte 8 " << int(c.byte8);
        // Frame 2 never holds, whatever the flags.
        EXPECT_FALSE(loop.holds(2));
    }
}

TEST(AnimationLoop, AnAnimationWithoutFramesRestsAtOnce)
{
    // With no frames there is nothing to advance to: frame 0 holds and is its own successor.
    const AnimationLoop loop(0, true, 0);
    EXPECT_TRUE(loop.holds(0));
    EXPECT_EQ(loop.next(0), 0u);
}

// The frames as the library decodes them, index per pixel, -1 where nothing is drawn.
std::vector<std::vector<int>> decodedFrames(const Lbx::Content& entry)
{
    Graphic* graphic = entry.graphic();
    // Setting the fake palette lets decodedIndices map every decoded RGBA pixel back to its index.
    const Buffer fake(Lbx::Content::Palette::fake());
    graphic->setPalette(fake.get());
    std::vector<std::vector<int>> frames;
    for (unsigned int i = 0; i < graphic->frames(); ++i)
        frames.push_back(decodedIndices(graphic, i));
    return frames;
}

// `indices` equal `expected`, with `transparent` where nothing is drawn and nowhere else.
void expectIndices(const uint8_t* indices, const std::vector<int>& expected, int transparent)
{
    for (size_t p = 0; p < expected.size(); ++p) {
        if (expected[p] < 0)
            EXPECT_EQ(indices[p], transparent) << "pixel " << p;
        else
            EXPECT_EQ(indices[p], expected[p]) << "pixel " << p;
        // The transparent index may mark undrawn pixels only, never a drawn one.
        EXPECT_NE(expected[p], transparent);
    }
}

TEST(IndexedPicture, KeepsEveryIndexAndMarksTheLowestUnusedOneTransparent)
{
    const auto entry = content(animation(Graphic::LOOP, 2));
    const Palette palette = distinctPalette();
    const IndexedPicture picture = IndexedPicture::ofGraphic(*entry, palette.data());
    // Frame 0 draws index 0, so the lowest index that no frame draws is 1.
    EXPECT_EQ(picture.transparent(), 1); // index 0 is drawn
    const auto expected = decodedFrames(*entry);
    ASSERT_EQ(picture.count(), expected.size());
    for (unsigned int i = 0; i < picture.count(); ++i)
        expectIndices(picture.frame(i), expected[i], picture.transparent());
    // The palette is passed through as given, all 1024 bytes.
    EXPECT_EQ(std::memcmp(picture.palette(), palette.data(), 1024), 0);
}

TEST(IndexedPicture, RefusesTransparencyWhenAllColoursAreDrawn)
{
    std::vector<uint8_t> all(256);
    for (unsigned int k = 0; k < 256; ++k)
        all[k] = static_cast<uint8_t>(k);
    // Two frames of 16 × 16: the first draws every index, the second nothing.
    GraphicSpec spec;
    spec.width = 16;
    spec.height = 16;
    spec.flags = Graphic::CLEAR;
    // The run lists each of the 256 indices once, so none is left over to mark transparency.
    spec.frames = {Frame(0).run(0, all).end(), Frame(0).end()};
    const auto entry = content(spec);
    EXPECT_EQ(messageOf([&] { IndexedPicture::ofGraphic(*entry, distinctPalette().data()); }),
              "every one of the 256 colours is drawn, none is left to mark transparent pixels");
}

// A GIF read back whole with the reference decoder.
class DecodedGif
{
public:
    explicit DecodedGif(std::vector<uint8_t> bytes) : bytes_(std::move(bytes))
    {
        int error = 0;
        // The decoder pulls its input through read, with this object as its user data.
        gif_ = DGifOpen(this, read, &error);
        // A failure is recorded rather than thrown, so the test goes on and reports its own
        // checks.
        if (!gif_ || DGifSlurp(gif_) != GIF_OK)
            ADD_FAILURE() << "the GIF does not decode: " << GifErrorString(gif_ ? gif_->Error : error);
    }
    ~DecodedGif() { DGifCloseFile(gif_, nullptr); }
    DecodedGif(const DecodedGif&) = delete;
    DecodedGif& operator=(const DecodedGif&) = delete;

    GifFileType* operator->() const { return gif_; }
    GraphicsControlBlock control(int i) const
    {
        GraphicsControlBlock block{};
        DGifSavedExtensionToGCB(gif_, i, &block);
        return block;
    }
    bool loopsForever() const
    {
        const SavedImage& first = gif_->SavedImages[0];
        // Only the first image's extensions are searched, for an application block named
        // NETSCAPE2.0 followed by its data sub-block; that data must be sub-block 1 with a
        // little-endian loop count of 0, which means repeat forever.
        for (int k = 0; k + 1 < first.ExtensionBlockCount; ++k) {
            const ExtensionBlock& block = first.ExtensionBlocks[k];
            const ExtensionBlock& data = first.ExtensionBlocks[k + 1];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
                return data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
        }
        return false;
    }

private:
    static int read(GifFileType* gif, GifByteType* out, int length)
    {
        auto* self = static_cast<DecodedGif*>(gif->UserData);
        // Near the end of the bytes fewer than length are copied, down to 0.
        const size_t count = std::min(size_t(length), self->bytes_.size() - self->at_);
        std::memcpy(out, self->bytes_.data() + self->at_, count);
        self->at_ += count;
        return static_cast<int>(count);
    }

    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
    GifFileType* gif_ = nullptr;
};

TEST(GifWrite, DecodesBackToTheSameIndicesPaletteAndTransparency)
{
    const auto entry = content(animation(Graphic::LOOP, 2));
    const Palette palette = distinctPalette();
    const IndexedPicture picture = IndexedPicture::ofGraphic(*entry, palette.data());
    // The entry's own loop rules decide how the GIF repeats.
    const DecodedGif gif(Tool::GifWrite::encode(picture, AnimationLoop::of(*entry), 120));
    ASSERT_EQ(gif->ImageCount, 4);
    EXPECT_EQ(gif->SWidth, 4);
    EXPECT_EQ(gif->SHeight, 2);
    ASSERT_NE(gif->SColorMap, nullptr);
    // The whole palette travels as the global colour map, all 256 entries.
    ASSERT_EQ(gif->SColorMap->ColorCount, 256);
    for (int k = 0; k < 256; ++k) {
        const GifColorType colour = gif->SColorMap->Colors[k];
        EXPECT_EQ((std::vector<int>{colour.Red, colour.Green, colour.Blue}),
                  (std::vector<int>{palette[k * 4], palette[k * 4 + 1], palette[k * 4 + 2]}))
            << "colour " << k;
    }
    const auto expected = decodedFrames(*entry);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const GraphicsControlBlock control = gif.control(i);
        // Index 1 is the transparent one that IndexedPicture picks for this animation.
        EXPECT_EQ(control.TransparentColor, 1);
        // GIF delays count hundredths of a second, so the 120 given to encode is expected back as
        // 12.
        EXPECT_EQ(control.DelayTime, 12);
        EXPECT_EQ(control.DisposalMode, DISPOSE_BACKGROUND);
        // Each GIF image is compared pixel by pixel with the library's own decoding of the same
        // frame.
        expectIndices(gif->SavedImages[i].RasterBits, expected[size_t(i)], 1);
    }
    EXPECT_TRUE(gif.loopsForever());
}

TEST(GifWrite, PlaysOnceWithoutTheLoopFlag)
{
    // Flags 0 leave LOOP unset, so the written GIF must not repeat forever.
    const auto entry = content(animation(0, 0));
    const IndexedPicture picture = IndexedPicture::ofGraphic(*entry, distinctPalette().data());
    const DecodedGif gif(Tool::GifWrite::encode(picture, AnimationLoop::of(*entry), 100));
    ASSERT_EQ(gif->ImageCount, 4);
    EXPECT_FALSE(gif.loopsForever());
}

TEST(IndexedPng, KeepsIndicesPaletteAndTransparencyOfAFrameAndASheet)
{
    const auto entry = content(animation(Graphic::LOOP, 2));
    const Palette palette = distinctPalette();
    const IndexedPicture picture = IndexedPicture::ofGraphic(*entry, palette.data());
    const auto expected = decodedFrames(*entry);
    TempDir dir;
    // A single frame and the sheet of all frames are each written to the same path and read back
    // with Qt.
    for (const IndexedPicture& saved : {picture.single(3), picture.sheet()}) {
        const std::string path = dir.file("saved.png");
        Tool::IndexedImage::fromPicture(saved).write(path);
        const QImage image(QString::fromStdString(path));
        ASSERT_EQ(image.format(), QImage::Format_Indexed8);
        ASSERT_EQ(image.size(), QSize(int(saved.width()), int(saved.height())));
        // Index 1, the transparent one, must carry alpha 0 in the PNG palette.
        EXPECT_EQ(qAlpha(image.color(1)), 0);
        // Colour 7 sits at bytes 28 to 30 of the palette, four bytes per colour.
        EXPECT_EQ(image.color(7), qRgb(palette[28], palette[29], palette[30]));
        std::vector<uint8_t> indices;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                indices.push_back(static_cast<uint8_t>(image.pixelIndex(x, y)));
        // The PNG stores the picture's indices in row order, unchanged.
        EXPECT_EQ(indices, std::vector<uint8_t>(saved.frame(0), saved.frame(0) + indices.size()));
    }
    // The last frame alone, and as the fourth cell of the sheet, which lays out two columns.
    const IndexedPicture last = picture.single(3);
    expectIndices(last.frame(0), expected[3], 1);
    const IndexedPicture sheet = picture.sheet();
    std::vector<uint8_t> cell;
    for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 4; ++x)
            cell.push_back(sheet.frame(0)[(2 + y) * sheet.width() + 4 + x]);
    expectIndices(cell.data(), expected[3], 1);
}

TEST(ExtractAnimation, WritesAGifOfTheGraphicAndRefusesOtherEntries)
{
    TempDir dir;
    const std::string graphic = dir.file("walk.bin");
    // Its own palette part: colour k is red 4k.
    GraphicSpec spec = animation(Graphic::LOOP | Graphic::PALETTE, 2);
    // Records are lead, red, green, blue, so record 5 has red 5, which the GIF is expected to hold
    // as 20.
    for (uint8_t k = 0; k < 10; ++k)
        spec.palette.push_back({0, k, 0, 0});
    writeFile(graphic, graphicBytes(spec));
    // The tool is run with -xa on the graphic file and -o naming the GIF to write.
    const tazek::Test::Run done = tool({"-xa", graphic, "-o", dir.file("walk.gif")});
    ASSERT_EQ(done.status, 0) << done.err;
    const Bytes written = readFile(dir.file("walk.gif"));
    const DecodedGif gif(std::vector<uint8_t>(written.begin(), written.end()));
    EXPECT_EQ(gif->ImageCount, 4);
    EXPECT_EQ(gif->SColorMap->Colors[5].Red, 20);
    EXPECT_TRUE(gif.loopsForever());

    // A plain text entry is no graphic: the tool must fail and leave no GIF behind.
    writeFile(dir.file("notes.bin"), text("notes"));
    EXPECT_NE(tool({"-xa", dir.file("notes.bin"), "-o", dir.file("notes.gif")}).status, 0);
    EXPECT_FALSE(exists(dir.file("notes.gif")));
}

} // namespace
} // namespace tazek::Test
