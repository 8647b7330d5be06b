// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Palette.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using tazek::Lbx::Content;
using tazek::Test::messageOf;
using Palette = Content::Palette;

namespace {

using Buffer = std::unique_ptr<uint8_t[]>;

// 1024 bytes hold 256 four-byte entries; make_unique for an array value-initialises it, so every
// byte starts at zero.
Buffer zeroPalette()
{
    return std::make_unique<uint8_t[]>(1024);
}

// Entries are four bytes each, in red, green, blue, alpha order, so entry i starts at byte i * 4.
void setEntry(uint8_t* palette, unsigned int index, std::array<uint8_t, 4> color)
{
    std::copy(color.begin(), color.end(), palette + index * 4);
}

} // namespace

TEST(Palette, convertsBetweenDacValuesAndEightBitChannels)
{
    // The expected values show that fromDac multiplies by 4 and toDac divides by 4, rounding down:
    // 63 gives 252, 255 gives 63, and 3 gives 0 while 4 gives 1.
    EXPECT_EQ(Palette::fromDac(0), 0);
    EXPECT_EQ(Palette::fromDac(63), 252);
    EXPECT_EQ(Palette::toDac(255), 63);
    EXPECT_EQ(Palette::toDac(3), 0);
    EXPECT_EQ(Palette::toDac(4), 1);
    for (unsigned int v = 0; v < 64; ++v)
        EXPECT_EQ(Palette::toDac(Palette::fromDac(v)), v);
}

TEST(Palette, refusesDacValuesAbove63)
{
    EXPECT_EQ(messageOf([] { Palette::fromDac(64); }), "invalid dac value (>63)");
}

TEST(Palette, pal2dacWritesTheLeadByteAndSixBitChannels)
{
    Buffer empty(Palette::empty());
    // Each output record is the lead byte followed by the three channels in six bits, and alpha is
    // dropped, so opaque black with lead 1 becomes 1, 0, 0, 0.
    Buffer dac(Palette::pal2dac(empty.get(), 1));
    for (unsigned int i = 0; i < 256; ++i)
        EXPECT_EQ(std::vector<uint8_t>(dac.get() + i * 4, dac.get() + i * 4 + 4), (std::vector<uint8_t>{1, 0, 0, 0}));

    Buffer palette = zeroPalette();
    setEntry(palette.get(), 255, {255, 130, 7, 0});
    Buffer records(Palette::pal2dac(palette.get(), 0));
    // Entry 255 starts at byte 1020; for example, 255, 130 and 7 divided by 4 give 63, 32 and 1.
    EXPECT_EQ(std::vector<uint8_t>(records.get() + 1020, records.get() + 1024), (std::vector<uint8_t>{0, 63, 32, 1}));
}

TEST(Palette, findsColoursAtSixBitPrecisionOnBothSides)
{
    struct Case
    {
        std::array<uint8_t, 4> entry;
        std::array<uint8_t, 3> color;
        bool found;
    };
    // Both the entry and the colour are reduced to six bits before comparing; for example, 252 and
    // 255 both give 63 and 0, 1 and 2 all give 0, but 248 gives 62, so it misses. The last case
    // shows that the entry's alpha of 0 does not prevent a match.
    const Case cases[] = {
        {{252, 0, 0, 255}, {255, 1, 2}, true},
        // Entries from a GIMP palette need not be multiples of 4.
        {{255, 0, 0, 255}, {255, 0, 0}, true},
        {{255, 0, 0, 255}, {252, 3, 0}, true},
        {{248, 0, 0, 255}, {255, 0, 0}, false},
        {{0, 0, 0, 0}, {3, 2, 1}, true},
    };
    for (const Case& c : cases) {
        // Every fake entry has channels of at least 4, with a red channel that gives 1 in six
        // bits, so none of them matches the tested colours and the only possible hit is entry 200.
        Buffer palette(Palette::fake());
        setEntry(palette.get(), 200, c.entry);
        uint8_t index = 0;
        EXPECT_EQ(Palette::findColor(palette.get(), c.color.data(), &index), c.found);
        // When nothing matches, the index is expected to keep its starting value of 0.
        EXPECT_EQ(index, c.found ? 200 : 0);
        // Passing nullptr for the index only asks whether the colour is present.
        EXPECT_EQ(Palette::findColor(palette.get(), c.color.data(), nullptr), c.found);
    }
}

TEST(Palette, findColorReturnsTheLowestMatchInItsRange)
{
    Buffer palette(Palette::fake());
    // Entries 3 and 9 both reduce to 2, 2, 2, the same as the colour 9, 10, 11, so the range alone
    // decides which one is returned.
    setEntry(palette.get(), 3, {8, 8, 8, 255});
    setEntry(palette.get(), 9, {8, 8, 8, 255});
    const uint8_t color[] = {9, 10, 11};
    EXPECT_EQ(Palette::findColor(palette.get(), color), 3);
    // The lower bound is inclusive, since starting at 4 skips entry 3; the upper bound is
    // exclusive, since 4 to 9 misses entry 9. Ranges past 255 and empty ranges find nothing.
    EXPECT_EQ(Palette::findColor(palette.get(), color, 4, 256), 9);
    EXPECT_FALSE(Palette::findColor(palette.get(), color, nullptr, 4, 9));
    EXPECT_FALSE(Palette::findColor(palette.get(), color, nullptr, 256, 1000));
    EXPECT_FALSE(Palette::findColor(palette.get(), color, nullptr, 0, 0));
}

TEST(Palette, findColorNamesTheMissingColourAsPassedIn)
{
    // The two-argument form throws when the colour is missing. Its message prints the channels
    // exactly as passed in, not reduced to six bits, and leaves out the fourth byte.
    EXPECT_EQ(messageOf([] {
                  Buffer palette(Palette::empty());
                  const uint8_t color[] = {255, 16, 7, 255};
                  Palette::findColor(palette.get(), color);
              }),
              "color 255,16,7 not found in palette");
}

TEST(Palette, lookupAgreesWithFindColor)
{
    Buffer palette(Palette::fake());
    setEntry(palette.get(), 0, {255, 0, 0, 255});
    // Entries 7 and 70 reduce to the same six-bit colour, so the lookup must keep the lower index
    // just as findColor does.
    setEntry(palette.get(), 7, {9, 10, 11, 255});
    setEntry(palette.get(), 70, {8, 8, 8, 255});
    setEntry(palette.get(), 71, {4, 4, 4, 255});
    const Palette::Lookup lookup(palette.get());
    std::vector<uint8_t> channels = {9, 10, 11, 255};
    // Probes every multiple of 13 plus the exact channels set above and 255, then tries every
    // combination of them on the three channels.
    for (unsigned int v = 0; v < 256; v += 13)
        channels.push_back(static_cast<uint8_t>(v));
    for (uint8_t r : channels) {
        for (uint8_t g : channels) {
            for (uint8_t b : channels) {
                const uint8_t color[] = {r, g, b};
                uint8_t expected = 0;
                // ASSERT stops at the first disagreement, which avoids thousands of repeated
                // failures from a single fault.
                if (Palette::findColor(palette.get(), color, &expected))
                    ASSERT_EQ(lookup.find(color), expected);
                else
                    ASSERT_THROW(lookup.find(color), std::runtime_error);
            }
        }
    }
}

TEST(Palette, createCollectsDistinctOpaqueColoursInOrderOfAppearance)
{
    // Four pixels of 2x2: 11, 21, 31 reduces to the same six-bit colour as 10, 20, 30, and the
    // third pixel is transparent, so only the first and fourth add colours.
    const uint8_t first[] = {10, 20, 30, 255, 11, 21, 31, 255, 0, 0, 0, 0, 200, 0, 0, 255};
    const uint8_t second[] = {200, 1, 2, 255, 0, 0, 0, 255};
    const uint8_t* images[] = {first, second};
    const unsigned int widths[] = {2, 1};
    const unsigned int heights[] = {2, 2};
    Buffer palette(Palette::create(images, widths, heights, 2));

    Buffer expected = zeroPalette();
    // Stored colours are the six-bit values multiplied back by 4; for example, 10, 20, 30 becomes
    // 8, 20, 28, and 200, 1, 2 duplicates 200, 0, 0.
    setEntry(expected.get(), 0, {8, 20, 28, 255});
    setEntry(expected.get(), 1, {200, 0, 0, 255});
    setEntry(expected.get(), 2, {0, 0, 0, 255});
    EXPECT_EQ(std::vector<uint8_t>(palette.get(), palette.get() + 1024),
              std::vector<uint8_t>(expected.get(), expected.get() + 1024));
}

TEST(Palette, createIgnoresTransparentPixels)
{
    const uint8_t image[] = {1, 2, 3, 0, 200, 200, 200, 0};
    const uint8_t* images[] = {image};
    const unsigned int width = 2;
    const unsigned int height = 1;
    Buffer palette(Palette::create(images, &width, &height, 1));
    // With no opaque pixel the result stays all zero, not the opaque black that empty() gives.
    EXPECT_EQ(std::vector<uint8_t>(palette.get(), palette.get() + 1024), std::vector<uint8_t>(1024, 0));
}

TEST(Palette, createTakes256ColoursAndRefusesThe257th)
{
    Buffer fake(Palette::fake());
    // The 256 fake colours are already multiples of 4 and are all distinct, so used as pixels they
    // come back unchanged as the palette.
    std::vector<uint8_t> image(fake.get(), fake.get() + 1024);
    const uint8_t* images[] = {image.data()};
    unsigned int width = 256;
    const unsigned int height = 1;
    Buffer palette(Palette::create(images, &width, &height, 1));
    EXPECT_EQ(std::vector<uint8_t>(palette.get(), palette.get() + 1024), image);

    // Black is not among the fake colours, so the 257th pixel is a new colour and must be refused.
    image.insert(image.end(), {0, 0, 0, 255});
    images[0] = image.data();
    width = 257;
    EXPECT_EQ(messageOf([&] { Buffer(Palette::create(images, &width, &height, 1)); }),
              "images cannot have more than 256 colors");
}

TEST(Palette, emptyIsOpaqueBlack)
{
    Buffer palette(Palette::empty());
    for (unsigned int i = 0; i < 256; ++i)
        EXPECT_EQ(std::vector<uint8_t>(palette.get() + i * 4, palette.get() + i * 4 + 4),
                  (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST(Palette, fakeColoursAreDistinctOpaqueAndLeadBackToTheirIndex)
{
    Buffer palette(Palette::fake());
    const auto entry = [&](unsigned int i) {
        return std::vector<uint8_t>(palette.get() + i * 4, palette.get() + i * 4 + 4);
    };
    // The expected entries follow a base-63 pattern in six bits: red is always 1, green is i / 63
    // + 1, and blue is i % 63 + 1. For example, 255 gives 5 and 4, which become 20 and 16 once
    // multiplied by 4.
    EXPECT_EQ(entry(0), (std::vector<uint8_t>{4, 4, 4, 255}));
    EXPECT_EQ(entry(62), (std::vector<uint8_t>{4, 4, 252, 255}));
    EXPECT_EQ(entry(63), (std::vector<uint8_t>{4, 8, 4, 255}));
    EXPECT_EQ(entry(255), (std::vector<uint8_t>{4, 20, 16, 255}));
    for (unsigned int i = 0; i < 256; ++i)
        EXPECT_EQ(Palette::findColor(palette.get(), palette.get() + i * 4), i);
    // Every fake channel gives at least 1 in six bits, so a colour of all zeros matches no fake
    // entry.
    const uint8_t transparent[] = {0, 0, 0, 0};
    EXPECT_FALSE(Palette::findColor(palette.get(), transparent, nullptr));
}
