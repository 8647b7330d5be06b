// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/GraphicFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

using namespace tazek::Test;
using tazek::Lbx::Content;
using Palette = Content::Palette;

namespace {

constexpr int _ = -1; // a transparent pixel

// Builds a spec holding only the given frame; clearing values, flags and palette stay at the
// GraphicSpec defaults.
GraphicSpec oneFrame(uint16_t width, uint16_t height, const Bytes& frame)
{
    GraphicSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = {frame};
    return spec;
}

// Frame `i` of the entry as fake-palette indices.
std::vector<int> decode(const GraphicSpec& spec, unsigned int i = 0)
{
    // The fake palette is set before decoding and stays alive until decodedIndices has returned,
    // so every frame is drawn with the same known colours whatever the entry holds.
    auto entry = content(spec);
    Graphic* graphic = entry->graphic();
    const Buffer fake(Palette::fake());
    graphic->setPalette(fake.get());
    return decodedIndices(graphic, i);
}

// Raw frames store one palette index per pixel with no run encoding, so their bytes are just the
// indices.
Bytes raw(std::vector<uint8_t> indices)
{
    return Bytes(indices.begin(), indices.end());
}

} // namespace

// Each case takes a valid entry, breaks one field, and checks only whether content() still
// classifies it as a graphic.
TEST(GraphicDecode, recognisesOnlyWellFormedEntries)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool graphic;
    };
    // A 4 × 2 graphic with one empty frame. Its header is 12 fixed bytes followed by two 4-byte
    // offsets, so frame 0 begins at byte 20; every changed() case starts from these bytes.
    const Bytes plain = graphicBytes(oneFrame(4, 2, Frame(0).end()));
    // Overwrites consecutive bytes from `at` onward. For example, changed(6, {200}) turns the
    // one-frame count into 200, whose offset table cannot fit in the entry.
    const auto changed = [&](unsigned int at, std::vector<uint8_t> values) {
        Bytes bytes = plain;
        for (uint8_t value : values)
            bytes[at++] = static_cast<char>(value);
        return bytes;
    };
    // A graphic with a palette part and an empty frame list must still be recognised.
    GraphicSpec paletteOnly;
    paletteOnly.flags = Graphic::PALETTE;
    paletteOnly.palette = {{0, 1, 2, 3}};
    GraphicSpec rawSpec = oneFrame(3, 3, raw({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    rawSpec.flags = Graphic::RAW;
    // Appends padding after the nine pixel bytes. The cases below accept up to three zero bytes
    // and reject four, or any non-zero byte.
    const auto rawWith = [&](std::vector<uint8_t> padding) {
        GraphicSpec spec = rawSpec;
        spec.frames[0].insert(spec.frames[0].end(), padding.begin(), padding.end());
        return graphicBytes(spec);
    };
    // Declares 65535 × 65535 = 4,294,836,225 pixels but stores four bytes, so the raw size check
    // must refuse it.
    GraphicSpec huge = oneFrame(65535, 65535, raw({0, 0, 0, 0}));
    huge.flags = Graphic::RAW;
    // Frames are appended after oneFrame so the offset table holds three offsets.
    GraphicSpec twoFrames = oneFrame(4, 2, Frame(0).end());
    twoFrames.frames.push_back(Frame(0).end());

    // The hand-built case writes six 2-byte header words whose last sets the palette flag, then
    // two offsets and a 2-byte frame. The whole entry is 22 bytes, too short for the palette
    // header that the flag calls for.
    const Case cases[] = {
        {"a plain one-frame graphic", plain, true},
        {"two frames", graphicBytes(twoFrames), true},
        {"19 bytes", Bytes(plain.begin(), plain.begin() + 19), false},
        {"a non-zero value at offset 4", changed(4, {1}), false},
        {"a header larger than the entry", changed(6, {200}), false},
        {"an offset beyond the entry", changed(16, {100}), false},
        {"a first offset after the header", changed(12, {24}), false},
        {"a last offset before the end",
         [&] {
             Bytes bytes = plain;
             bytes.push_back(0);
             return bytes;
         }(),
         false},
        {"a compressed frame without its marker", changed(20, {2}), false},
        {"a palette part and no frames", graphicBytes(paletteOnly), true},
        {"a palette flag without room for the palette header",
         [] {
             Bytes bytes;
             for (uint16_t value : {4, 2, 0, 1, 0, 0x1000})
                 put2(bytes, value);
             put4(bytes, 24);
             put4(bytes, 22);
             put2(bytes, 0);
             return bytes;
         }(),
         false},
        {"a raw frame of exactly its pixels", graphicBytes(rawSpec), true},
        {"a raw frame with 3 bytes of padding", rawWith({0, 0, 0}), true},
        {"a raw frame with 4 bytes of padding", rawWith({0, 0, 0, 0}), false},
        {"a raw frame with non-zero padding", rawWith({0, 1}), false},
        {"a raw frame shorter than its pixels",
         [&] {
             GraphicSpec spec = rawSpec;
             spec.frames[0].pop_back();
             return graphicBytes(spec);
         }(),
         false},
        {"a raw frame of 65535 x 65535 pixels in 4 bytes", graphicBytes(huge), false},
    };
    // Only the classification is compared; how content() represents a rejected entry is not
    // examined.
    for (const Case& c : cases) {
        auto entry = content(c.bytes);
        EXPECT_EQ(entry->type() == Content::GRAPHIC, c.graphic) << c.what;
    }
}

// paletteSize() counts palette entries (two here), not bytes. A graphic without the PALETTE flag
// reports offset and size 0.
TEST(GraphicDecode, readsTheHeaderValues)
{
    GraphicSpec spec = oneFrame(7, 5, Frame(0).end());
    spec.frames.push_back(Frame(0).end());
    spec.frames.push_back(Frame(0).end());
    spec.clearOnce = 1;
    spec.clearMod = 2;
    spec.flags = Graphic::PALETTE | Graphic::LOOP;
    spec.paletteOffset = 16;
    spec.palette = {{0, 1, 2, 3}, {0, 4, 5, 6}};
    auto entry = content(spec);
    const Graphic* graphic = entry->graphic();
    EXPECT_EQ(graphic->width(), 7);
    EXPECT_EQ(graphic->height(), 5);
    EXPECT_EQ(graphic->frames(), 3);
    EXPECT_EQ(graphic->clearOnce(), 1);
    EXPECT_EQ(graphic->clearMod(), 2);
    EXPECT_TRUE(graphic->hasFlags());
    EXPECT_TRUE(graphic->hasFlag(Graphic::LOOP));
    EXPECT_FALSE(graphic->hasFlag(Graphic::RAW));
    EXPECT_TRUE(graphic->hasPalette());
    EXPECT_EQ(graphic->paletteOffset(), 16);
    EXPECT_EQ(graphic->paletteSize(), 2);

    auto plain = content(oneFrame(4, 2, Frame(0).end()));
    EXPECT_FALSE(plain->graphic()->hasFlags());
    EXPECT_EQ(plain->graphic()->paletteOffset(), 0);
    EXPECT_EQ(plain->graphic()->paletteSize(), 0);
}

// The size is right-aligned to seven characters and the frame count to three, as in "  16x16  12
// frames". Options follow as clearmod[n], clearonce[n], palette[offset,count] and flag names.
TEST(GraphicDecode, infoSummarisesSizeFramesAndOptions)
{
    struct Case
    {
        GraphicSpec spec;
        std::string info;
    };
    const auto frames = [](unsigned int count) { return std::vector<Bytes>(count, Frame(0).end()); };
    const auto spec = [&](uint16_t width, uint16_t height, unsigned int count, uint8_t clearOnce, uint8_t clearMod,
                          uint16_t flags, unsigned int paletteColors) {
        GraphicSpec s;
        s.width = width;
        s.height = height;
        s.frames = frames(count);
        s.clearOnce = clearOnce;
        s.clearMod = clearMod;
        s.flags = flags;
        s.palette.assign(paletteColors, {0, 0, 0, 0});
        return s;
    };
    // clearonce[2] is listed for four frames, while clearonce[3] of four and clearonce[1] of two
    // are left out. An unnamed flag bit such as 0x0001 leaves the options empty rather than
    // printing "none".
    const Case cases[] = {
        {spec(320, 200, 1, 0, 0, 0, 0), "320x200   1 frames   options: none"},
        {spec(16, 16, 12, 0, 4, Graphic::PALETTE, 16), "  16x16  12 frames   options: clearmod[4] palette[0,16]"},
        {spec(4, 2, 4, 2, 0, 0, 0), "    4x2   4 frames   options: clearonce[2]"},
        {spec(4, 2, 4, 3, 0, 0, 0), "    4x2   4 frames   options: none"},
        {spec(4, 2, 2, 1, 3, Graphic::CLEAR | Graphic::LOOP | Graphic::SHADOWS, 0),
         "    4x2   2 frames   options: clearmod[3] clear loop shadows"},
        {spec(4, 2, 0, 1, 0, Graphic::PALETTE, 1), "    4x2   0 frames   options: palette[0,1]"},
        {spec(4, 2, 1, 0, 0, 0x0001, 0), "    4x2   1 frames   options:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(content(c.spec)->graphic()->info(), c.info);

    GraphicSpec rawSpec = oneFrame(2, 2, raw({0, 0, 0, 0}));
    rawSpec.flags = Graphic::RAW;
    EXPECT_EQ(content(rawSpec)->graphic()->info(), "    2x2   1 frames   options: raw");
}

// A run's skip counts from where the previous run ended. Frame(y) sets the first row, and
// newLine(n) moves n rows down from the row the line started on.
TEST(GraphicDecode, drawsRunsAndNewLinesAtTheirPositions)
{
    struct Case
    {
        const char* what;
        GraphicSpec spec;
        std::vector<int> pixels;
    };
    // In the 2 × 7 case, Frame(4) starts at pixel 8. newLine(2) then moves to row 6, pixel 12,
    // whether the run before it ended inside the row or filled it.
    const Case cases[] = {
        {"a run after its skip", oneFrame(8, 1, Frame(0).run(3, {5, 6, 7}).end()), {_, _, _, 5, 6, 7, _, _}},
        {"a first row below the top", oneFrame(2, 3, Frame(2).run(1, {9}).end()), {_, _, _, _, _, 9}},
        {"runs one after another in a row",
         oneFrame(6, 1, Frame(0).run(0, {1, 2}).run(2, {3}).end()),
         {1, 2, _, _, 3, _}},
        {"a new line after a run ending inside a row",
         oneFrame(2, 7, Frame(4).run(0, {1}).newLine(2).run(0, {2}).end()),
         {_, _, _, _, _, _, _, _, 1, _, _, _, 2, _}},
        {"a new line after a run ending at a row's end",
         oneFrame(2, 7, Frame(4).run(0, {1, 1}).newLine(2).run(0, {2}).end()),
         {_, _, _, _, _, _, _, _, 1, 1, _, _, 2, _}},
        {"a run as long as the frame", oneFrame(2, 2, Frame(0).run(0, {1, 2, 3, 4}).end()), {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.spec), c.pixels) << c.what;
}

// The frame is 3 × 2 with two zero padding bytes. Only the six pixels are drawn, and the padding
// is ignored.
TEST(GraphicDecode, drawsEveryPixelOfARawFrame)
{
    GraphicSpec spec = oneFrame(3, 2, raw({1, 2, 3, 4, 5, 6, 0, 0}));
    spec.flags = Graphic::RAW;
    EXPECT_EQ(decode(spec), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// Frame k draws index k + 1 at pixel k, so the surviving pixels show which frames were composed
// into frame 3.
TEST(GraphicDecode, animationFramesBuildOnTheFrameBeforeUnlessCleared)
{
    GraphicSpec spec = oneFrame(4, 1, Frame(0).run(0, {1}).end());
    spec.frames.push_back(Frame(0).run(1, {2}).end());
    spec.frames.push_back(Frame(0).run(2, {3}).end());
    spec.frames.push_back(Frame(0).run(3, {4}).end());
    EXPECT_EQ(decode(spec, 3), (std::vector<int>{1, 2, 3, 4}));

    // With clearMod 3, frame 3 starts from blank, while frame 2 still builds on frames 0 and 1.
    spec.clearMod = 3;
    EXPECT_EQ(decode(spec, 3), (std::vector<int>{_, _, _, 4}));
    EXPECT_EQ(decode(spec, 2), (std::vector<int>{1, 2, 3, _}));

    spec.clearMod = 0;
    // With clearOnce 2, frame 2 starts blank and frame 3 builds on it. With clearOnce 3 and four
    // frames there is no clearing at all, matching isClear below.
    spec.clearOnce = 2;
    EXPECT_EQ(decode(spec, 3), (std::vector<int>{_, _, 3, 4}));
    spec.clearOnce = 3;
    EXPECT_EQ(decode(spec, 3), (std::vector<int>{1, 2, 3, 4}));

    spec.clearOnce = 0;
    spec.flags = Graphic::CLEAR;
    EXPECT_EQ(decode(spec, 3), (std::vector<int>{_, _, _, 4}));
}

TEST(GraphicDecode, aLongAnimationDecodesItsLastFrameDirectly)
{
    // Frames 1 to 59998 draw nothing, so frame 59998 must still show frame 0's pixel. Only the
    // final frame changes it.
    GraphicSpec spec = oneFrame(1, 1, Frame(0).run(0, {1}).end());
    spec.frames.resize(60000, Frame(0).end());
    spec.frames.back() = Frame(0).run(0, {2}).end();
    EXPECT_EQ(decode(spec, 59998), (std::vector<int>{1}));
    EXPECT_EQ(decode(spec, 59999), (std::vector<int>{2}));
}

// Frame 0 is always clear. RAW or CLEAR make every frame clear, and the other flags do not.
// clearOnce 5 with four frames clears nothing.
TEST(GraphicDecode, isClearFollowsTheClearingRules)
{
    struct Case
    {
        unsigned int frame;
        unsigned int frames;
        uint8_t clearOnce;
        uint8_t clearMod;
        uint16_t flags;
        bool clear;
    };
    const Case cases[] = {
        {0, 4, 0, 0, 0, true},
        {1, 4, 0, 0, 0, false},
        {1, 4, 0, 0, Graphic::RAW, true},
        {1, 4, 0, 0, Graphic::CLEAR, true},
        {1, 4, 0, 0, Graphic::LOOP | Graphic::SHADOWS | Graphic::PALETTE, false},
        {3, 4, 0, 3, 0, true},
        {2, 4, 0, 3, 0, false},
        {2, 4, 2, 0, 0, true},
        {1, 4, 2, 0, 0, false},
        {3, 4, 3, 0, 0, false},
        {5, 4, 5, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Graphic::isClear(c.frame, c.frames, c.clearOnce, c.clearMod, c.flags), c.clear)
            << "frame " << c.frame << " of " << c.frames;
}

// Each case feeds decoding broken or extreme item data. The expected pixels show what was drawn
// before the fault, and that nothing lands past the last pixel or below the last row.
TEST(GraphicDecode, malformedFramesKeepWhatWasDrawnAndNeverLeaveTheFrame)
{
    struct Case
    {
        const char* what;
        GraphicSpec spec;
        std::vector<int> pixels;
    };
    const Case cases[] = {
        {"a run cut short by the end of the data",
         oneFrame(4, 1, Frame(0).run(0, {1}).words({4, 0}).bytes({2, 3})),
         {1, 2, 3, _}},
        {"a run past the frame's last pixel", oneFrame(3, 1, Frame(0).run(1, {1, 2, 3, 4}).end()), {_, 1, 2}},
        {"a huge skip", oneFrame(3, 2, Frame(0).run(0, {1}).run(65535, {2}).end()), {1, _, _, _, _, _}},
        {"a huge new-line count",
         oneFrame(3, 2, Frame(0).run(0, {1}).newLine(65535).run(0, {2}).end()),
         {1, _, _, _, _, _}},
        {"a first row below the frame", oneFrame(3, 2, Frame(65535).run(0, {2}).end()), {_, _, _, _, _, _}},
        {"a missing end item", oneFrame(3, 1, Frame(0).run(2, {7})), {_, _, 7}},
        {"an item cut after its first value", oneFrame(3, 1, Frame(0).run(0, {1}).words({2})), {1, _, _}},
        {"a frame of only its marker and row", oneFrame(3, 1, Frame(0)), {_, _, _}},
        {"a new line of 0 rows at the top", oneFrame(3, 2, Frame(0).newLine(0).run(0, {1}).end()), {_, _, _, _, _, _}},
        {"a run starting at the frame's end", oneFrame(3, 1, Frame(0).run(3, {1}).end()), {_, _, _}},
    };
    // Frames of zero width or height hold no pixels, yet frame(0) still returns a frame pointer
    // even though the data asks for a run.
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.spec), c.pixels) << c.what;
}

TEST(GraphicDecode, aGraphicWithoutPixelsDecodesToAnEmptyFrame)
{
    for (const auto& [width, height] : {std::pair{0, 3}, std::pair{3, 0}}) {
        auto entry = content(oneFrame(width, height, Frame(1).newLine(1).run(0, {1}).end()));
        const Buffer fake(Palette::fake());
        entry->graphic()->setPalette(fake.get());
        EXPECT_NE(entry->graphic()->frame(0), nullptr);
    }
}

// The message names the entry as file[index], here test.lbx[0].
TEST(GraphicDecode, aFrameIndexBeyondTheLastIsRefused)
{
    auto entry = content(oneFrame(4, 2, Frame(0).end()));
    EXPECT_EQ(messageOf([&] { entry->graphic()->frame(1); }), "invalid frame index '1' for graphic test.lbx[0]");
}

// Each palette entry is four values. The first is not used, and the other three are 0–63 DAC
// levels multiplied by 4 with alpha 255. So {7, 63, 32, 0} becomes 252, 128, 0, 255, written at
// byte 16 × 4 = 64.
TEST(GraphicDecode, palettePartWritesExactlyItsEntries)
{
    GraphicSpec spec = oneFrame(4, 2, Frame(0).end());
    spec.flags = Graphic::PALETTE;
    spec.paletteOffset = 16;
    spec.palette = {{0, 1, 2, 3}, {7, 63, 32, 0}};
    auto entry = content(spec);
    Graphic* graphic = entry->graphic();

    const Buffer fake(Palette::fake());
    Buffer buffer(Palette::fake());
    // Writing into a caller's buffer changes only the entries of the part. palette() without an
    // argument instead lays the part over an empty palette, returns the same pointer on each call,
    // and paletteCopy() gives a separate buffer.
    graphic->palette(buffer.get());
    std::vector<uint8_t> expected(fake.get(), fake.get() + 1024);
    const uint8_t part[] = {4, 8, 12, 255, 252, 128, 0, 255};
    std::copy(std::begin(part), std::end(part), expected.begin() + 64);
    EXPECT_EQ(std::vector<uint8_t>(buffer.get(), buffer.get() + 1024), expected);

    const Buffer empty(Palette::empty());
    std::vector<uint8_t> own(empty.get(), empty.get() + 1024);
    std::copy(std::begin(part), std::end(part), own.begin() + 64);
    EXPECT_EQ(std::vector<uint8_t>(graphic->palette(), graphic->palette() + 1024), own);
    EXPECT_EQ(graphic->palette(), graphic->palette());
    const Buffer copy(graphic->paletteCopy());
    EXPECT_NE(copy.get(), graphic->palette());
    EXPECT_EQ(std::vector<uint8_t>(copy.get(), copy.get() + 1024), own);
}

// An offset of 255 leaves room for one entry: {0, 1, 1, 1} becomes 4, 4, 4, 255 at index 255. The
// two further entries are dropped, and the four 0xAA guard bytes must stay untouched.
TEST(GraphicDecode, palettePartNeverWritesBeyondIndex255)
{
    GraphicSpec spec = oneFrame(4, 2, Frame(0).end());
    spec.flags = Graphic::PALETTE;
    spec.paletteOffset = 255;
    spec.palette = {{0, 1, 1, 1}, {0, 2, 2, 2}, {0, 3, 3, 3}};
    auto entry = content(spec);
    // One entry past the palette, which must stay as it is.
    std::vector<uint8_t> buffer(1028, 0xAA);
    entry->graphic()->palette(buffer.data());
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 1020, buffer.end()),
              (std::vector<uint8_t>{4, 4, 4, 255, 0xAA, 0xAA, 0xAA, 0xAA}));
}

// A graphic without a palette refuses every palette accessor. It also refuses frame(0) when no
// palette was set, with the same message.
TEST(GraphicDecode, paletteErrorsNameTheGraphic)
{
    auto plain = content(oneFrame(4, 2, Frame(0).end()));
    const std::string missing = "graphic test.lbx[0] does not have an internal palette";
    Buffer buffer(Palette::empty());
    EXPECT_EQ(messageOf([&] { plain->graphic()->palette(buffer.get()); }), missing);
    EXPECT_EQ(messageOf([&] { plain->graphic()->palette(); }), missing);
    EXPECT_EQ(messageOf([&] { Buffer(plain->graphic()->paletteCopy()); }), missing);
    EXPECT_EQ(messageOf([&] { plain->graphic()->frame(0); }), missing);

    GraphicSpec spec = oneFrame(4, 2, Frame(0).end());
    spec.flags = Graphic::PALETTE;
    spec.palette = {{0, 1, 64, 1}};
    auto bad = content(spec);
    // A DAC value of 64 exceeds the 0–63 range and fails when the frame is drawn.
    EXPECT_EQ(messageOf([&] { bad->graphic()->frame(0); }), "invalid dac value (>63)");
}

// Without setPalette, index 7 takes the part's colour 10, 20, 30 × 4 = 40, 80, 120. Index 1,
// outside the part, takes the empty base's 0, 0, 0, 255.
TEST(GraphicDecode, framesUseThePaletteInUse)
{
    GraphicSpec spec = oneFrame(2, 1, Frame(0).run(0, {7, 1}).end());
    spec.flags = Graphic::PALETTE;
    spec.paletteOffset = 7;
    spec.palette = {{0, 10, 20, 30}};
    auto entry = content(spec);
    Graphic* graphic = entry->graphic();

    // Without setPalette the graphic's own palette draws.
    EXPECT_EQ(std::vector<uint8_t>(graphic->frame(0), graphic->frame(0) + 8),
              (std::vector<uint8_t>{40, 80, 120, 255, 0, 0, 0, 255}));

    // Zeroing alpha of fake entry 7 shows that after setPalette the frame is drawn again with both
    // the colour and the alpha of the supplied palette.
    Buffer other(Palette::fake());
    other[7 * 4 + 3] = 0;
    graphic->setPalette(other.get());
    EXPECT_EQ(std::vector<uint8_t>(graphic->frame(0), graphic->frame(0) + 8),
              (std::vector<uint8_t>{4, 4, 32, 0, 4, 4, 8, 255}));
}

TEST(GraphicDecode, pixarrayDecodesEveryFrame)
{
    GraphicSpec spec = oneFrame(2, 1, Frame(0).run(0, {1}).end());
    spec.frames.push_back(Frame(0).run(1, {2}).end());
    auto entry = content(spec);
    Graphic* graphic = entry->graphic();
    const Buffer fake(Palette::fake());
    graphic->setPalette(fake.get());
    // pixarray() returns the same pointers that frame(i) gives, with every frame already decoded.
    uint8_t** frames = graphic->pixarray();
    EXPECT_EQ(frames[0], graphic->frame(0));
    EXPECT_EQ(frames[1], graphic->frame(1));
    EXPECT_EQ(indicesOf(frames[1], 2), (std::vector<int>{1, 2}));
}

TEST(GraphicDecode, framesDrawnInReusedMemoryShowNothingOfTheGraphicBefore)
{
    // Dropped frames go back to a pool, and the next graphic of the same size gets their memory.
    GraphicSpec opaque = oneFrame(4, 2, Frame(0).run(0, {9, 9, 9, 9, 9, 9, 9, 9}).end());
    opaque.frames.push_back(Frame(0).end());
    GraphicSpec sparse = oneFrame(4, 2, Frame(0).run(1, {1}).end());
    sparse.frames.push_back(Frame(0).run(3, {2}).end());
    auto before = content(opaque);
    auto after = content(sparse);
    const Buffer fake(Palette::fake());
    // Two rounds check that reuse happens more than once. The opaque graphic's frame is released
    // by setPalette(nullptr) and must come back to the sparse graphic with none of its index-9
    // pixels left.
    for (int round = 0; round < 2; ++round) {
        before->graphic()->setPalette(fake.get());
        const uint8_t* dropped = before->graphic()->pixarray()[0];
        before->graphic()->setPalette(nullptr);
        after->graphic()->setPalette(fake.get());
        uint8_t** drawn = after->graphic()->pixarray();
        EXPECT_TRUE(drawn[0] == dropped || drawn[1] == dropped) << "memory not reused, round " << round;
        EXPECT_EQ(decodedIndices(after->graphic(), 1), (std::vector<int>{_, 1, _, 2, _, _, _, _})) << round;
        EXPECT_EQ(decodedIndices(after->graphic(), 0), (std::vector<int>{_, 1, _, _, _, _, _, _})) << round;
        after->graphic()->setPalette(nullptr);
    }
}
