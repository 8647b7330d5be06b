// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Budget.h"

#include "lbx/Font.h"
#include "tests/support/EntryBytes.h"
#include "tests/support/GraphicFixtures.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using tazek::Lbx::Budget;
using namespace tazek::Test;

namespace {

// 1 << 20 bytes, the unit of the memory bounds below.
constexpr uint64_t MEGABYTE = 1 << 20;

// Sets the budget's variable while it lives.
class PixelLimit
{
public:
    // The third argument 1 overwrites any value already set; the destructor removes the variable
    // rather than restoring an earlier one.
    explicit PixelLimit(const char* value) { setenv(Budget::PIXELS_VARIABLE, value, 1); }
    ~PixelLimit() { unsetenv(Budget::PIXELS_VARIABLE); }
    PixelLimit(const PixelLimit&) = delete;
    PixelLimit& operator=(const PixelLimit&) = delete;
};

// 36 bytes: two frames of 65535 x 65535 pixels, 34 GB once decoded.
Bytes graphicBomb()
{
    GraphicSpec spec;
    spec.width = 65535;
    spec.height = 65535;
    // 65535 x 65535 x 2 frames is 8589672450 pixels, far over the default limit of 67108864.
    spec.frames = {Frame(0).words({0}), Frame(0).words({0})};
    return graphicBytes(spec);
}

} // namespace

TEST(Budget, aFewHeaderBytesCannotMakeAGraphicAllocateGigabytes)
{
    const Bytes bomb = graphicBomb();
    ASSERT_EQ(bomb.size(), 36u);
    auto entry = content(bomb);
    ASSERT_EQ(entry->type(), tazek::Lbx::Content::GRAPHIC);
    const uint64_t before = residentBytes();
    EXPECT_EQ(messageOf([&] { entry->graphic()->pixarray(); }),
              "graphic test.lbx[0] (65535x65535, 2 frames) needs 8589672450 pixels, more than the limit of "
              "67108864 (TAZEK_MAX_PIXELS)");
    // Peak growth under 10 MB shows the refusal comes before a buffer of that size is allocated.
    EXPECT_LT(peakBytes() - before, 10 * MEGABYTE);
}

TEST(Budget, theVariableMovesTheLimitBothWays)
{
    GraphicSpec spec;
    spec.width = 100;
    spec.height = 100;
    spec.frames = {Frame(0).end(), Frame(0).end()};
    auto entry = content(spec);
    Graphic* graphic = entry->graphic();
    Buffer palette(tazek::Lbx::Content::Palette::fake());
    graphic->setPalette(palette.get());
    {
        PixelLimit limit("19999");
        // 100 x 100 x 2 frames is 20000 pixels; even frame(0) is counted against both frames.
        EXPECT_NE(messageOf([&] { graphic->frame(0); }).find("needs 20000 pixels, more than the limit of 19999"),
                  std::string::npos);
        EXPECT_NE(messageOf([&] { graphic->pixarray(); }).find("needs 20000 pixels"), std::string::npos);
    }
    {
        PixelLimit limit("20000");
        // A count equal to the limit passes: 20000 pixels under a limit of 20000.
        EXPECT_EQ(messageOf([&] { graphic->pixarray(); }), "no error");
    }
    // A word, a negative number, trailing letters and a number past 64 bits are each refused by
    // Budget::pixels.
    for (const char* bad : {"many", "-1", "12x", "99999999999999999999999"}) {
        PixelLimit limit(bad);
        EXPECT_EQ(messageOf([&] { Budget::pixels(); }),
                  std::string("invalid TAZEK_MAX_PIXELS '") + bad + "', expected a number of pixels");
    }
}

// Replaying an animation up to its last frame needs one frame's buffer, not one for every frame.
TEST(Budget, extractingTheLastFrameKeepsNoEarlierFrame)
{
    GraphicSpec spec;
    spec.width = 1024;
    spec.height = 512; // 2 MB a frame
    for (int i = 0; i < 30; ++i)
        spec.frames.push_back(Frame(static_cast<uint16_t>(i)).run(0, {1, 2, 3}).end());
    auto entry = content(spec);
    Graphic* graphic = entry->graphic();
    Buffer palette(tazek::Lbx::Content::Palette::fake());
    graphic->setPalette(palette.get());
    const uint64_t before = residentBytes();
    graphic->frame(29);
    // All 30 frames at 2 MB would take about 60 MB, so under 12 MB means earlier frames are not
    // kept.
    EXPECT_LT(peakBytes() - before, 12 * MEGABYTE);
    const std::vector<int> last = decodedIndices(graphic, 29);
    for (unsigned int row = 0; row < 30; ++row)
        EXPECT_EQ(last[1024 * row], 1) << "row " << row;
    // Frame 3 has only -1 at row 4, so each frame's picture holds just what was replayed up to it.
    EXPECT_EQ(decodedIndices(graphic, 3)[1024 * 4], -1);
}

TEST(Budget, aGlyphIsBoundedToo)
{
    PixelLimit limit("1000");
    // A font of height 100 whose characters are 11 pixels wide.
    const Bytes bytes = fontEntry({100, 100, 100, 100, 100, 100}, 11, 0);
    auto entry = content(bytes);
    // Height 100 times width 11 is 1100 pixels, over the limit of 1000; glyph gives an array to be
    // freed with delete[].
    EXPECT_EQ(messageOf([&] { delete[] entry->font()->glyph(0, 1); }),
              "font 0 - glyph   1 of test.lbx[0] needs 1100 pixels, more than the limit of 1000 (TAZEK_MAX_PIXELS)");
}
