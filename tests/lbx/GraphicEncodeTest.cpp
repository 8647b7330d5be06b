// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GraphicFixtures.h"

#include "lbx/Write.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>

using namespace tazek::Test;
using tazek::Lbx::Content;
using Palette = Content::Palette;

namespace {

constexpr int _ = -1; // a transparent pixel

// Frames of fake-palette colours, one index per pixel, -1 for transparent.
class Frames
{
public:
    // Each frame becomes 4 bytes per pixel. An index n copies bytes 4n to 4n+3 of the fake
    // palette, so index 5 takes bytes 20 to 23. A negative index leaves the four zero bytes, which
    // gives a pixel with alpha 0.
    Frames(std::vector<std::vector<int>> frames) : fake_(Palette::fake())
    {
        for (const auto& indices : frames) {
            std::vector<uint8_t> pixels(indices.size() * 4, 0);
            for (size_t p = 0; p < indices.size(); ++p) {
                if (indices[p] >= 0)
                    std::copy(fake_.get() + indices[p] * 4, fake_.get() + indices[p] * 4 + 4, pixels.begin() + p * 4);
            }
            pixels_.push_back(std::move(pixels));
        }
        // The pointers are taken only after every frame is in pixels_, so each one points into the
        // buffer that the frame finally keeps.
        for (auto& pixels : pixels_)
            pointers_.push_back(pixels.data());
    }
    // This is const yet hands out writable row pointers, which is what Graphic::create takes. That
    // works because pointers_ is mutable.
    uint8_t** get() const { return pointers_.data(); }
    uint8_t* palette() const { return fake_.get(); }
    uint16_t count() const { return static_cast<uint16_t>(pixels_.size()); }

private:
    // This is the palette that every opaque pixel is copied from, so each frame colour is found in
    // it again when encoding.
    Buffer fake_;
    std::vector<std::vector<uint8_t>> pixels_;
    mutable std::vector<uint8_t*> pointers_;
};

// The bytes of a graphic made of `frames`, without palette part.
Bytes encode(const Frames& frames, uint16_t width, uint16_t height, uint16_t flags = 0, uint8_t clearOnce = 0,
             uint8_t clearMod = 0)
{
    // There is no palette part here: offset and size are both 0. The entry is turned into its
    // stored bytes by bytesOf.
    std::unique_ptr<Content> entry(Graphic::create(frames.get(), frames.palette(), width, height, frames.count(),
                                                   clearOnce, clearMod, 0, 0, flags));
    return bytesOf(*entry);
}

// The data of frame `i` of an encoded graphic.
Bytes frameData(const Bytes& entry, unsigned int i = 0)
{
    // Frame offsets are 4-byte values starting at byte 12, one after another. Frame i runs from
    // offset i up to offset i+1, so an entry with n frames needs n+1 offsets. In the worked
    // example below, they are 20 and 36.
    const auto offset = [&](unsigned int k) { return Graphic::read4(entry.data(), 12 + k * 4); };
    return Bytes(entry.begin() + offset(i), entry.begin() + offset(i + 1));
}

// The first word goes to the Frame constructor, and the rest are appended as words, followed by
// the raw bytes.
Bytes frameOf(const std::vector<uint16_t>& words, const std::vector<uint8_t>& bytes = {})
{
    Frame frame(words[0]);
    return frame.words(std::vector<uint16_t>(words.begin() + 1, words.end())).bytes(bytes);
}

} // namespace

// Pixels 5 and 6 of a 4-wide frame are x 1 and 2 of row 1. The frame starts at byte 20: 12 header
// bytes plus two 4-byte offsets. It ends at 36: 20 + 4 words + 2 colour bytes + 3 words, which is
// 20 + 8 + 2 + 6.
TEST(GraphicEncode, encodesTheWorkedExampleOfTwoPixels)
{
    const Bytes entry = encode(Frames({{_, _, _, _, _, 5, 9, _}}), 4, 2);
    Bytes expected;
    for (uint16_t value : {4, 2, 0, 1, 0, 0})
        put2(expected, value);
    put4(expected, 20);
    put4(expected, 36);
    for (uint16_t value : {1, 1, 2, 1})
        put2(expected, value);
    put1(expected, 5);
    put1(expected, 9);
    for (uint16_t value : {0, 1000, 0})
        put2(expected, value);
    EXPECT_EQ(entry, expected);
}

TEST(GraphicEncode, runsFollowTheStretchesOfPixelsToDraw)
{
    struct Case
    {
        const char* what;
        std::vector<int> pixels;
        uint16_t width;
        Bytes frame;
    };
    // Each case lists one frame's indices, its width, and the frame bytes expected for it.
    const Case cases[] = {
        {"an odd run gets a pad byte", {_, 7, _, _}, 4, Frame(0).run(1, {7}).end().words({0})},
        {"a run ending at the row's end", {_, _, 3, 4}, 4, Frame(0).run(2, {3, 4}).end().words({0})},
        {"two stretches three pixels apart",
         {1, _, _, _, 2, 3, _},
         7,
         Frame(0).run(0, {1}).run(3, {2, 3}).end().words({0, 0})},
        {"a whole row", {1, 2, 3}, 3, Frame(0).run(0, {1, 2, 3}).end()},
        {"rows apart", {_, _, 1, _, _, _, _, _, _, _, _, 2}, 3, Frame(0).run(2, {1}).newLine(3).run(2, {2}).end()},
    };
    for (const Case& c : cases) {
        // The height is derived from the pixel count. For example, 12 pixels at width 3 give 4
        // rows.
        const auto height = static_cast<uint16_t>(c.pixels.size() / c.width);
        EXPECT_EQ(frameData(encode(Frames({c.pixels}), c.width, height)), c.frame) << c.what;
    }
}

// A frame with no opaque pixel still gets a first word. At height 10 it is the height itself, but
// at height 2 the expected value is 636.
TEST(GraphicEncode, aFrameWithNothingToDrawIsItsHeightOr636)
{
    EXPECT_EQ(frameData(encode(Frames({std::vector<int>(10, _)}), 1, 10)), frameOf({10, 0, 0}));
    EXPECT_EQ(frameData(encode(Frames({std::vector<int>(2, _)}), 1, 2)), frameOf({636, 0, 0}));
}

// Here the 2x3 frames are compared pixel by pixel with the frame before. In frame 1, only pixel 5
// (row 2, x 1) changes from 6 to 7, so the frame starts at row 2. In frame 2, pixel 0 and pixel 5
// change.
TEST(GraphicEncode, animationsDrawOnlyWhatChanged)
{
    // Frame 1 changes one pixel in row 2; frame 2 one in row 0 and one in row 2.
    Frames frames({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 7}, {9, 2, 3, 4, 5, 8}});
    const Bytes entry = encode(frames, 2, 3);
    EXPECT_EQ(frameData(entry, 1), Bytes(Frame(2).run(1, {7}).end().words({0})));
    EXPECT_EQ(frameData(entry, 2), Bytes(Frame(0).run(0, {9}).newLine(2).run(1, {8}).end()));

    // Cleared frames draw every opaque pixel again.
    for (const auto& [flags, clearOnce, clearMod] : {std::tuple{0x0400, 0, 0}, std::tuple{0, 0, 1}}) {
        // The tuple fields are ints, so they are narrowed to the parameter types of encode.
        const Bytes cleared =
            encode(Frames({{1, 2}, {1, 2}}), 2, 1, static_cast<uint16_t>(flags), uint8_t(clearOnce), uint8_t(clearMod));
        EXPECT_EQ(frameData(cleared, 1), Bytes(Frame(0).run(0, {1, 2}).end().words({0})));
    }
}

TEST(GraphicEncode, aBlackPixelOverATransparentOneIsDrawn)
{
    // An opaque black pixel in frame 1 lies over the all-zero, alpha-0 pixel of frame 0. If it
    // counted as unchanged, it would be skipped, and it would decode as nothing.
    const uint8_t black[] = {0, 0, 0, 255, 0, 0, 0, 255};
    const uint8_t nothing[] = {0, 0, 0, 0, 0, 0, 0, 0};
    uint8_t* frames[] = {const_cast<uint8_t*>(nothing), const_cast<uint8_t*>(black)};
    Buffer palette(Palette::empty());
    EXPECT_FALSE(Graphic::isTransparent(0, frames, 1, 2, 0, 0, 0));

    // The frame is decoded back with setPalette and then compared byte for byte with the black
    // source.
    std::unique_ptr<Content> entry(Graphic::create(frames, palette.get(), 2, 1, 2, 0, 0, 0, 0, 0));
    Graphic* graphic = entry->graphic();
    graphic->setPalette(palette.get());
    EXPECT_EQ(std::vector<uint8_t>(graphic->frame(1), graphic->frame(1) + 8),
              std::vector<uint8_t>(std::begin(black), std::end(black)));
}

// The comparison keeps only the top 6 bits of each channel. So 8, 9, 10 and 11 all become 2 and
// match, while 12 becomes 3 and differs.
TEST(GraphicEncode, isTransparentComparesWithThePreviousFrameAtSixBitPrecision)
{
    struct Case
    {
        const char* what;
        std::array<uint8_t, 4> before;
        std::array<uint8_t, 4> now;
        uint8_t clearMod;
        bool transparent;
    };
    const Case cases[] = {
        {"a transparent pixel", {8, 8, 8, 255}, {9, 9, 9, 0}, 0, true},
        {"the same colour", {8, 8, 8, 255}, {8, 8, 8, 255}, 0, true},
        {"a colour equal at 6 bits", {8, 8, 8, 255}, {11, 9, 10, 255}, 0, true},
        {"another colour", {8, 8, 8, 255}, {12, 8, 8, 255}, 0, false},
        {"an opaque pixel over a transparent one", {8, 8, 8, 0}, {8, 8, 8, 255}, 0, false},
        {"the same colour in a cleared frame", {8, 8, 8, 255}, {8, 8, 8, 255}, 1, false},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 8> before{};
        std::array<uint8_t, 8> now{};
        // Each colour is placed in the second pixel, bytes 4 to 7, of an 8-byte frame, so the
        // first pixel stays all zero.
        std::copy(c.before.begin(), c.before.end(), before.begin() + 4);
        std::copy(c.now.begin(), c.now.end(), now.begin() + 4);
        uint8_t* frames[] = {before.data(), now.data()};
        EXPECT_EQ(Graphic::isTransparent(1, frames, 1, 2, 0, c.clearMod, 0), c.transparent) << c.what;
    }
}

// Raw frames store one index per pixel. Nine indices for 3x3 are padded with three zeros to reach
// 12. A transparent pixel has colour 0,0,0, which must then be in the palette, and the expected
// error shows it is not.
TEST(GraphicEncode, rawFramesHoldEveryIndexAndPadToFourBytes)
{
    Frames frames({{1, 2, 3, 4, 5, 6, 7, 8, 9}});
    EXPECT_EQ(frameData(encode(frames, 3, 3, Graphic::RAW)), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
    EXPECT_EQ(messageOf([] {
                  encode(Frames({{1, _, 2, 3}}), 2, 2, Graphic::RAW);
              }),
              "color 0,0,0 not found in palette");
}

// The two colours go into palette indices 16 and 17. The frame data starts at 32: 12 header bytes,
// two 4-byte offsets, then the offset and count words 16,2 and two 4-byte records. Each record
// stores a 0 byte and then each channel shifted right by 2. For example, 255,128,7 becomes
// 63,32,1.
TEST(GraphicEncode, writesThePalettePartBeforeTheFrames)
{
    Buffer palette(Palette::fake());
    const uint8_t colors[] = {255, 128, 7, 255, 0, 4, 8, 255};
    std::copy(std::begin(colors), std::end(colors), palette.get() + 16 * 4);
    uint8_t* frames[] = {const_cast<uint8_t*>(colors)};
    std::unique_ptr<Content> entry(Graphic::create(frames, palette.get(), 2, 1, 1, 0, 0, 16, 2, Graphic::PALETTE));
    const Bytes bytes = bytesOf(*entry);
    Bytes expected;
    for (uint16_t value : {2, 1, 0, 1, 0, 0x1000})
        put2(expected, value);
    put4(expected, 32);
    put4(expected, 48);
    for (uint16_t value : {16, 2})
        put2(expected, value);
    for (uint8_t value : {0, 63, 32, 1, 0, 0, 1, 2})
        put1(expected, value);
    const Bytes frame = Frame(0).run(0, {16, 17}).end().words({0});
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(bytes, expected);
}

// A palette part may end at index 255 at most. Here 250 + 7 = 257 is refused, while 250 + 6 = 256
// colours fits, and paletteSize reports 6.
TEST(GraphicEncode, refusesAPalettePartBeyondIndex255)
{
    Buffer palette(Palette::fake());
    Frames frames({std::vector<int>{1}});
    EXPECT_EQ(messageOf([&] {
                  std::unique_ptr<Content>(
                      Graphic::create(frames.get(), palette.get(), 1, 1, 1, 0, 0, 250, 7, Graphic::PALETTE));
              }),
              "palette part of 7 colors from index 250 reaches beyond index 255");
    std::unique_ptr<Content> fits(
        Graphic::create(frames.get(), palette.get(), 1, 1, 1, 0, 0, 250, 6, Graphic::PALETTE));
    EXPECT_EQ(fits->graphic()->paletteSize(), 6);
}

// With no entry holding 255,0,0, encoding throws and names the colour.
TEST(GraphicEncode, pixelsMustHaveTheirColourInThePalette)
{
    Buffer palette(Palette::empty());
    const uint8_t red[] = {255, 0, 0, 255};
    uint8_t* frames[] = {const_cast<uint8_t*>(red)};
    EXPECT_EQ(
        messageOf([&] { std::unique_ptr<Content>(Graphic::create(frames, palette.get(), 1, 1, 1, 0, 0, 0, 0, 0)); }),
        "color 255,0,0 not found in palette");

    // A palette read from a GIMP file holds 255, which the game stores as 63.
    std::copy(std::begin(red), std::end(red), palette.get() + 9 * 4);
    // Once red is stored at index 9, the pixel is encoded as a run of that single index.
    std::unique_ptr<Content> entry(Graphic::create(frames, palette.get(), 1, 1, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(frameData(bytesOf(*entry)), Bytes(Frame(0).run(0, {9}).end().words({0})));
}

// Both re-encoding paths check the content type first and throw with the same message for a
// non-graphic entry.
TEST(GraphicEncode, reEncodingNeedsAGraphic)
{
    std::unique_ptr<Content> empty(new Content());
    Buffer palette(Palette::empty());
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(Graphic::create(palette.get(), empty.get())); }),
              "empty is of type empty , not graphic");
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(Graphic::createDebug(empty.get())); }),
              "empty is of type empty , not graphic");
}

namespace {

// One case of random frames, holding the same values that Graphic::create takes.
struct Generated
{
    const char* what;
    uint16_t width;
    uint16_t height;
    uint16_t count;
    uint16_t flags;
    uint8_t clearOnce;
    uint8_t clearMod;
    uint16_t paletteOffset;
    uint16_t paletteSize;
};

// Random frames that an entry can hold: a frame that does not start cleared only adds to or
// recolours the frame before it.
std::vector<std::vector<int>> generate(const Generated& g, std::mt19937& random)
{
    std::vector<std::vector<int>> frames;
    const size_t pixels = size_t{g.width} * g.height;
    const bool everyPixel = (g.flags & Graphic::RAW) != 0;
    for (unsigned int f = 0; f < g.count; ++f) {
        // isClear decides whether frame f starts from nothing instead of from the frame before it.
        const bool cleared = Graphic::isClear(f, g.count, g.clearOnce, g.clearMod, g.flags);
        std::vector<int> frame = cleared ? std::vector<int>(pixels, _) : frames.back();
        for (size_t p = 0; p < pixels; ++p) {
            // A pixel is redrawn on a dice roll of 0, or of 0 or 1 in a cleared frame, so about a
            // quarter or a half of the pixels change. Raw frames need every pixel set, because a
            // transparent pixel cannot be stored raw.
            const unsigned int dice = random() % 4;
            if (everyPixel || dice == 0 || (cleared && dice == 1))
                frame[p] = static_cast<int>(random() % 256);
        }
        frames.push_back(frame);
    }
    return frames;
}

} // namespace

TEST(GraphicEncode, framesSurviveEncodingAndDebugRecreationGivesTheSameBytes)
{
    const Generated cases[] = {
        {"one still frame", 13, 7, 1, 0, 0, 0, 0, 0},
        {"an animation", 9, 6, 5, 0, 0, 0, 0, 0},
        {"an animation with a palette part", 8, 8, 4, Graphic::PALETTE | Graphic::LOOP, 0, 0, 32, 64},
        {"a whole palette", 5, 4, 2, Graphic::PALETTE, 0, 0, 0, 256},
        {"raw frames", 5, 3, 3, Graphic::RAW, 0, 0, 0, 0},
        {"raw frames with a palette part", 4, 4, 2, Graphic::RAW | Graphic::PALETTE, 0, 0, 250, 6},
        {"clearMod", 6, 5, 7, 0, 0, 3, 0, 0},
        {"clearOnce", 6, 5, 5, Graphic::SHADOWS, 2, 0, 0, 0},
        {"cleared frames", 3, 3, 3, Graphic::CLEAR, 0, 0, 0, 0},
        {"a single row", 40, 1, 2, 0, 0, 0, 0, 0},
        {"two rows", 3, 2, 1, 0, 0, 0, 0, 0},
        {"no frames", 4, 4, 0, Graphic::PALETTE, 0, 0, 1, 3},
    };
    // The fixed seed makes every run produce the same frames. The single generator is shared
    // across cases, so each case's frames also depend on the cases before it.
    std::mt19937 random(7);
    for (const Generated& g : cases) {
        SCOPED_TRACE(g.what);
        Frames frames(generate(g, random));
        std::unique_ptr<Content> entry(Graphic::create(frames.get(), frames.palette(), g.width, g.height, g.count,
                                                       g.clearOnce, g.clearMod, g.paletteOffset, g.paletteSize,
                                                       g.flags));
        Graphic* graphic = entry->graphic();
        // Frames are decoded only against the palette given here, so this must come before
        // frame(f) is read.
        graphic->setPalette(frames.palette());
        for (unsigned int f = 0; f < g.count; ++f) {
            const size_t bytes = size_t{g.width} * g.height * 4;
            ASSERT_EQ(std::vector<uint8_t>(graphic->frame(f), graphic->frame(f) + bytes),
                      std::vector<uint8_t>(frames.get()[f], frames.get()[f] + bytes))
                << "frame " << f;
        }
        // Only the palette part survives in the graphic. The expected palette is an empty one with
        // just the entries from paletteOffset to paletteOffset + paletteSize copied from the fake
        // palette.
        if (g.flags & Graphic::PALETTE) {
            Buffer part(Palette::empty());
            std::copy(frames.palette() + g.paletteOffset * 4, frames.palette() + (g.paletteOffset + g.paletteSize) * 4,
                      part.get() + g.paletteOffset * 4);
            EXPECT_EQ(std::vector<uint8_t>(graphic->palette(), graphic->palette() + 1024),
                      std::vector<uint8_t>(part.get(), part.get() + 1024));
        }

        // Debug recreation must print nothing to stderr for a well-formed entry and must rebuild
        // exactly the same bytes.
        testing::internal::CaptureStderr();
        std::unique_ptr<Content> again(entry->debugCreate());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(bytesOf(*again), bytesOf(*entry));
        EXPECT_EQ(again->type(), Content::GRAPHIC);
    }
}

TEST(GraphicEncode, reEncodingKeepsTheFramesAndChangesOnlyTheOptions)
{
    Frames frames({{1, 2, _, 4}, {5, 2, 6, 4}});
    Buffer palette(Palette::fake());
    std::unique_ptr<Content> entry(Graphic::create(frames.get(), palette.get(), 2, 2, 2, 0, 0, 0, 0, Graphic::LOOP));
    // Re-encoding with the same palette and unchanged options must reproduce the entry byte for
    // byte.
    std::unique_ptr<Content> same(Graphic::create(palette.get(), entry.get()));
    EXPECT_EQ(bytesOf(*same), bytesOf(*entry));

    // Index 3 is used by no pixel, so only the palette part tells the two palettes apart.
    Buffer other(Palette::fake());
    other[3 * 4] = 40;
    const uint16_t flags = Graphic::LOOP | Graphic::PALETTE;
    // Re-encoding with new options must give the same bytes as encoding the original frames with
    // those options.
    std::unique_ptr<Content> withPalette(Graphic::create(other.get(), 0, 0, 3, 1, flags, entry.get()));
    std::unique_ptr<Content> expected(Graphic::create(frames.get(), other.get(), 2, 2, 2, 0, 0, 3, 1, flags));
    EXPECT_EQ(bytesOf(*withPalette), bytesOf(*expected));
    EXPECT_EQ(withPalette->graphic()->info(), "    2x2   2 frames   options: loop palette[3,1]");

    // The palette part is taken from the palette passed in. The value at index 3 differs from the
    // 40 written into other, while the options stay loop palette[3,1].
    std::unique_ptr<Content> recoloured(Graphic::create(palette.get(), withPalette.get()));
    EXPECT_EQ(recoloured->graphic()->info(), "    2x2   2 frames   options: loop palette[3,1]");
    EXPECT_EQ(recoloured->graphic()->palette()[3 * 4], 4);

    // With CLEAR and clearMod 1, frame 1 no longer relies on frame 0 and decodes to its own four
    // indices.
    std::unique_ptr<Content> cleared(Graphic::create(palette.get(), 0, 1, 0, 0, Graphic::CLEAR, entry.get()));
    Graphic* graphic = cleared->graphic();
    graphic->setPalette(frames.palette());
    EXPECT_EQ(indicesOf(graphic->frame(1), 4), (std::vector<int>{5, 2, 6, 4}));
    EXPECT_EQ(graphic->info(), "    2x2   2 frames   options: clearmod[1] clear");
}

TEST(GraphicEncode, theSourceGraphicStillDecodesAfterReEncoding)
{
    Frames frames({{1, 2, _, 4}});
    std::unique_ptr<Content> entry(Graphic::create(frames.get(), frames.palette(), 2, 2, 1, 0, 0, 0, 0, 0));
    Graphic* graphic = entry->graphic();
    const Buffer empty(Palette::empty());
    // Round 0 uses debug recreation and round 1 uses plain re-encoding. In both, the source entry
    // must stay readable afterwards.
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<Content> again(round == 0 ? Graphic::createDebug(entry.get())
                                                  : Graphic::create(frames.palette(), entry.get()));
        // Its frames stay decoded in the fake colours, and the palette it keeps is released by
        // the next setPalette, which LeakSanitizer checks.
        EXPECT_EQ(decodedIndices(graphic, 0), (std::vector<int>{1, 2, _, 4}));
        graphic->setPalette(empty.get());
        // Decoding again with another palette changes pixel 0 to 0,0,0,255, which shows the frames
        // are decoded anew on each setPalette.
        EXPECT_EQ(std::vector<uint8_t>(graphic->frame(0), graphic->frame(0) + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
    }
}

TEST(GraphicEncode, debugRecreationReportsEveryDifference)
{
    struct Case
    {
        const char* what;
        GraphicSpec spec;
        std::string error;
        std::string report;
    };
    GraphicSpec splitRun;
    splitRun.width = 4;
    splitRun.height = 1;
    // Two one-pixel runs both start at x 0. Recreation merges them into one run of two colours, so
    // the colour count differs.
    splitRun.frames = {Frame(0).run(0, {1}).run(0, {2}).end()};
    GraphicSpec leadByte;
    leadByte.width = 1;
    leadByte.height = 1;
    leadByte.flags = Graphic::PALETTE;
    leadByte.palette = {{1, 2, 3, 4}};
    // This palette record's lead byte is 1, while encoding always writes 0, so recreation reports
    // a mismatch in palColor.
    leadByte.frames = {Frame(0).run(0, {0}).end().words({0})};
    const Case cases[] = {
        {"a run split in two", splitRun, "debug graphic frame   0",
         "debug graphic frame   0 - is     2, should be     1  'color count'\n"},
        {"a palette record with lead byte 1", leadByte, "debug graphic",
         "debug graphic - is     0, should be     1  'palColor'\n"},
    };
    for (const Case& c : cases) {
        auto entry = content(c.spec);
        ASSERT_EQ(entry->type(), Content::GRAPHIC) << c.what;
        testing::internal::CaptureStderr();
        EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(entry->debugCreate()); }), c.error) << c.what;
        // Only the first line of the report is compared, since later output may follow it.
        EXPECT_EQ(testing::internal::GetCapturedStderr().substr(0, c.report.size()), c.report) << c.what;
    }
}
