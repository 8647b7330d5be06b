// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/PngWriter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <stdexcept>
#include <vector>

using tazek::Tool::PngWriter;

namespace {

// Asks Qt for a PNG decode by name instead of letting it guess the format; bytes Qt cannot decode
// give a null image, which fails the format assertion that follows.
QImage decoded(const std::vector<char>& png)
{
    return QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "png");
}

} // namespace

TEST(PngWriter, IndexedPictureKeepsItsIndicesAndAllColours)
{
    std::array<uint8_t, 1024> colours{};
    // Entry i gets red and alpha 255 - i, with green and blue left at 0: entry 7 becomes (248, 0,
    // 0, 248) and entry 255 becomes fully transparent black.
    for (int i = 0; i < 256; ++i)
        colours[i * 4] = colours[i * 4 + 3] = static_cast<uint8_t>(255 - i);
    // Entry 5 keeps its red of 250 but gets alpha 0, so a transparent entry sits in the middle of
    // the table.
    colours[5 * 4 + 3] = 0;
    const std::vector<std::vector<uint8_t>> rows = {{5, 0, 255}, {7, 7, 5}};
    // Each row holds three indices for the width of 3, and the callback is handed y = 0 or 1 to
    // pick a row.
    const QImage image = decoded(PngWriter::indexed(3, 2, colours.data(), [&](uint32_t y) { return rows[y].data(); }));
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    // All 256 entries must come back, although the pixels use only indices 0, 5, 7 and 255.
    EXPECT_EQ(image.colorCount(), 256);
    EXPECT_EQ(image.color(5), qRgba(250, 0, 0, 0));
    EXPECT_EQ(image.color(255), qRgba(0, 0, 0, 0)); // its own alpha, not the table's end
    EXPECT_EQ(image.color(7), qRgba(248, 0, 0, 248));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixelIndex(x, y), rows[size_t(y)][size_t(x)]) << x << "," << y;
}

TEST(PngWriter, RgbaPictureIsDrawnRowByRow)
{
    // Two pixels of R, G, B, A per row, with alpha values 255, 0, 128 and 255, so partial and full
    // transparency must both survive the round trip.
    const std::vector<std::vector<uint8_t>> rows = {{1, 2, 3, 255, 0, 0, 0, 0}, {9, 8, 7, 128, 255, 255, 255, 255}};
    const QImage image = decoded(PngWriter::rgba(2, 2, [&](uint32_t y) {
                             return rows[y].data();
                         })).convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < 2; ++y)
        EXPECT_TRUE(std::equal(rows[size_t(y)].begin(), rows[size_t(y)].end(), image.constScanLine(y))) << y;
}

TEST(PngWriter, PictureWithoutPixelsIsRefusedWithItsSize)
{
    try {
        // A width of 0 leaves no pixels to encode, and this callback only ever returns null.
        PngWriter::rgba(0, 4, [](uint32_t) -> const uint8_t* { return nullptr; });
        // Reached only when rgba returns instead of throwing.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "could not encode a PNG picture of 0x4 pixels");
    }
}
