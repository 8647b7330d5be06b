// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/GameFrames.h"
#include "lbx/Glass.h"
#include "tests/support/GraphicFixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace tazek::Test;
using tazek::Lbx::Content;
using tazek::Lbx::GameFrames;
using tazek::Lbx::Glass;
using Palette = Content::Palette;

namespace {

constexpr int _ = -1; // a transparent pixel

// Four frames of 4 × 1: frame k draws index k + 1 at pixel k.
GraphicSpec steps()
{
    GraphicSpec spec;
    spec.width = 4;
    spec.height = 1;
    for (uint16_t k = 0; k < 4; ++k)
        spec.frames.push_back(Frame(0).run(k, {static_cast<uint8_t>(k + 1)}).end());
    return spec;
}

std::vector<int> composed(const GraphicSpec& spec, unsigned int frame, bool game)
{
    auto entry = content(spec);
    const Buffer fake(Palette::fake());
    GameFrames frames(*entry->graphic(), fake.get(), nullptr, game);
    return indicesOf(frames.frame(frame), spec.width * spec.height);
}

std::vector<uint8_t> pixel(const uint8_t* frame, unsigned int p)
{
    return {frame[p * 4], frame[p * 4 + 1], frame[p * 4 + 2], frame[p * 4 + 3]};
}

// A 640 × 480 background of one frame from its word stream; banks not given end at once.
Bytes background(std::vector<std::vector<uint32_t>> banks, const Bytes& tail = {})
{
    banks.resize(Graphic::BANKS);
    Bytes frame;
    for (const std::vector<uint32_t>& bank : banks) {
        for (uint32_t word : bank)
            put4(frame, word);
        put4(frame, 0);
        put4(frame, 0);
    }
    frame.insert(frame.end(), tail.begin(), tail.end());
    GraphicSpec spec;
    spec.width = Graphic::BACKGROUND_WIDTH;
    spec.height = Graphic::BACKGROUND_HEIGHT;
    spec.flags = Graphic::BACKGROUND << 8;
    spec.frames = {frame};
    return graphicBytes(spec);
}

} // namespace

TEST(GameDrawing, composesEachFrameFromTheLastMultipleOfByte9AndIgnoresByte8)
{
    struct Case
    {
        const char* what;
        uint8_t byte8;
        uint8_t byte9;
        uint16_t flags;
        unsigned int frame;
        std::vector<int> game;
        std::vector<int> stored;
    };
    const Case cases[] = {
        {"all frames build on each other", 0, 0, 0, 3, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"byte 8 starts no frame afresh in the game", 2, 0, 0, 3, {1, 2, 3, 4}, {_, _, 3, 4}},
        {"byte 9 starts frames at its multiples", 0, 3, 0, 3, {_, _, _, 4}, {_, _, _, 4}},
        {"a frame before the next multiple", 0, 3, 0, 2, {1, 2, 3, _}, {1, 2, 3, _}},
        {"byte 9 of 2", 0, 2, 0, 3, {_, _, 3, 4}, {_, _, 3, 4}},
        {"every frame complete", 0, 0, Graphic::CLEAR, 3, {_, _, _, 4}, {_, _, _, 4}},
    };
    for (const Case& c : cases) {
        GraphicSpec spec = steps();
        spec.clearOnce = c.byte8;
        spec.clearMod = c.byte9;
        spec.flags = c.flags;
        EXPECT_EQ(composed(spec, c.frame, true), c.game) << c.what;
        EXPECT_EQ(composed(spec, c.frame, false), c.stored) << c.what;
        // Without the game's rules the frames are those the graphic decodes itself.
        auto entry = content(spec);
        const Buffer fake(Palette::fake());
        entry->graphic()->setPalette(fake.get());
        EXPECT_EQ(decodedIndices(entry->graphic(), c.frame), c.stored) << c.what;
    }
    EXPECT_EQ(GameFrames::firstDrawn(7, Graphic::Header{}), 0u);
}

TEST(GameDrawing, glassBlendsWithWhatLiesBeneathOnlyInGraphicsWithTheShadowsFlag)
{
    // Frame 0 draws palette colour 5 at pixel 0; frame 1 draws glass slot 1 (black at 50 %) over
    // it and over the blank pixel 1, and slot 3 (yellow at 50 %) at pixel 2 over nothing.
    GraphicSpec spec;
    spec.width = 3;
    spec.height = 1;
    spec.frames = {Frame(0).run(0, {5}).end(), Frame(0).run(0, {0xF1, 0xF1, 0xF3}).end()};
    Buffer palette(Palette::empty());
    const uint8_t colour[] = {200, 100, 40, 255};
    std::copy(colour, colour + 4, palette.get() + 5 * 4);
    const Glass glass;

    spec.flags = Graphic::SHADOWS;
    auto entry = content(spec);
    GameFrames game(*entry->graphic(), palette.get(), &glass, true);
    EXPECT_EQ(pixel(game.frame(1), 0), (std::vector<uint8_t>{100, 50, 20, 255}));
    EXPECT_EQ(pixel(game.frame(1), 1), (std::vector<uint8_t>{0, 0, 0, 128}));
    EXPECT_EQ(pixel(game.frame(1), 2), (std::vector<uint8_t>{252, 252, 0, 128}));

    // Without the flag, or without glass, the indices are colours of the palette.
    GameFrames stored(*entry->graphic(), palette.get(), nullptr, true);
    EXPECT_EQ(pixel(stored.frame(1), 0), pixel(palette.get(), 0xF1));
    spec.flags = 0;
    auto plain = content(spec);
    GameFrames unflagged(*plain->graphic(), palette.get(), &glass, true);
    EXPECT_EQ(pixel(unflagged.frame(1), 2), pixel(palette.get(), 0xF3));
    EXPECT_THROW(unflagged.frame(2), std::runtime_error);
}

TEST(GameDrawing, glassSlotsComeFromTheFontEntryWithTheGamesRunTimeRules)
{
    Bytes bytes(Glass::BYTES, 0);
    bytes[0] = 10;  // slot 0: raised to 50
    bytes[8] = 0;   // slot 2: percent 0 leaves the pixel beneath
    bytes[12] = 80; // slot 3: 80 % of red
    bytes[13] = 63;
    const Glass glass(bytes.data(), bytes.size());
    EXPECT_EQ(glass.slot(0).percent, 50);
    EXPECT_EQ(glass.slot(3).percent, 80);

    uint8_t beneath[] = {100, 100, 100, 255};
    glass.blend(beneath, 0xF2);
    EXPECT_EQ(std::vector<uint8_t>(beneath, beneath + 4), (std::vector<uint8_t>{100, 100, 100, 255}));
    glass.blend(beneath, 0xF3);
    EXPECT_EQ(std::vector<uint8_t>(beneath, beneath + 4), (std::vector<uint8_t>{221, 20, 20, 255}));

    // Too few bytes, or an entry that is no font: the colours the game ships with.
    const Glass known(bytes.data(), Glass::BYTES - 1);
    EXPECT_EQ(known.slot(3).percent, 50);
    EXPECT_EQ(known.slot(3).green, 63);
    EXPECT_EQ(known.slot(2).percent, 10);
    auto notAFont = entry(bytes);
    EXPECT_EQ(Glass::ofFont(notAFont.get()).slot(1).percent, 50);
    EXPECT_EQ(Glass::ofFont(nullptr).slot(0).percent, 50);
}

TEST(GameDrawing, aBackgroundDecodesItsBanksOfFourPixelWords)
{
    // Bank 0: words 0 and 3; bank 1: its first word; bank 4: its last word of the screen.
    const uint32_t lastWord = 640 * 480 / 4 - 4 * Graphic::BANK_WORDS - 1;
    auto entry = content(
        background({{0, 1, 0x04030201, 2, 1, 0x08070605}, {0, 1, 0x0C0B0A09}, {}, {}, {lastWord, 1, 0x100F0E0D}}));
    ASSERT_EQ(entry->type(), Content::GRAPHIC);
    Graphic* graphic = entry->graphic();
    EXPECT_EQ(graphic->kind(), Graphic::BACKGROUND);
    EXPECT_NE(graphic->info().find("options: background"), std::string::npos);
    const Buffer fake(Palette::fake());
    graphic->setPalette(fake.get());
    const std::vector<int> pixels = decodedIndices(graphic, 0);
    EXPECT_EQ(std::vector<int>(pixels.begin(), pixels.begin() + 16),
              (std::vector<int>{1, 2, 3, 4, _, _, _, _, _, _, _, _, 5, 6, 7, 8}));
    EXPECT_EQ(pixels[4 * Graphic::BANK_WORDS], 9);
    EXPECT_EQ(pixels.back(), 16);
    EXPECT_THROW(Graphic::createDebug(entry.get()), std::runtime_error);
}

TEST(GameDrawing, aBrokenBackgroundIsNoGraphicAndRunsWithTheKindBitsStayRuns)
{
    const Bytes cases[] = {
        background({{Graphic::BANK_WORDS, 1, 0}}),   // a run past its bank
        background({{}, {}, {}, {}, {11264, 1, 0}}), // a run past the screen
        background({{0, 2, 0}}),                     // a run past the frame's bytes
    };
    for (const Bytes& bytes : cases)
        EXPECT_NE(content(bytes)->type(), Content::GRAPHIC);
    // Only zero bytes may follow the last bank.
    EXPECT_EQ(content(background({}, Bytes(3, 0)))->type(), Content::GRAPHIC);
    EXPECT_NE(content(background({}, Bytes{0, 1}))->type(), Content::GRAPHIC);

    GraphicSpec runs = steps();
    runs.flags = Graphic::BACKGROUND << 8;
    auto entry = content(runs);
    EXPECT_EQ(entry->graphic()->kind(), Graphic::RUNS);
}

TEST(GameDrawing, aRefreshMaskIsDescribedAndNeverDrawn)
{
    GraphicSpec spec = steps();
    spec.flags = Graphic::REFRESH_MASK << 8;
    auto entry = content(spec);
    ASSERT_EQ(entry->type(), Content::GRAPHIC);
    Graphic* graphic = entry->graphic();
    EXPECT_EQ(graphic->kind(), Graphic::REFRESH_MASK);
    EXPECT_NE(graphic->info().find(" raw refresh-mask"), std::string::npos);
    try {
        graphic->frame(0);
        FAIL() << "a mask was drawn";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "graphic test.lbx[0] is a refresh mask, which holds no picture");
    }
    EXPECT_THROW(Graphic::createDebug(entry.get()), std::runtime_error);
    // Raw frames of the right size stay raw pictures.
    GraphicSpec raw;
    raw.width = 2;
    raw.height = 2;
    raw.flags = Graphic::REFRESH_MASK << 8;
    raw.frames = {Bytes{1, 2, 3, 4}};
    EXPECT_EQ(content(raw)->graphic()->kind(), Graphic::RAW_PIXELS);
}
