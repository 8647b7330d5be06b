// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/EntryBytes.h"

#include <cstring>

namespace tazek::Test {

Palette distinctPalette()
{
    // Four bytes per index, red, green, blue and alpha, for 256 indices.
    Palette palette(1024);
    for (unsigned int i = 0; i < 256; ++i) {
        // Red counts up and blue counts down within each run of 64 indices, while green steps by
        // 64 per run, so no two indices share a colour; index 65, for one, gets 4, 64, 248.
        palette[4 * i] = static_cast<uint8_t>(4 * (i % 64));
        palette[4 * i + 1] = static_cast<uint8_t>(64 * (i / 64));
        palette[4 * i + 2] = static_cast<uint8_t>(252 - 4 * (i % 64));
        palette[4 * i + 3] = 255;
    }
    return palette;
}

Palette paletteOf(const std::vector<Color>& colors)
{
    Palette palette(1024);
    // Each colour takes four of the 1024 bytes, so at most 256 fit; entries past the list keep
    // alpha 0.
    for (size_t i = 0; i < colors.size(); ++i) {
        std::memcpy(&palette[4 * i], colors[i].data(), 3);
        palette[4 * i + 3] = 255;
    }
    return palette;
}

std::array<uint8_t, 4> pixel(const Palette& palette, uint8_t index)
{
    return {palette[4 * index], palette[4 * index + 1], palette[4 * index + 2], palette[4 * index + 3]};
}

Bytes cursorSet(const Palette& palette, const std::function<uint8_t(unsigned int, unsigned int)>& index)
{
    Bytes bytes;
    // 256 records, each a lead byte 1 and three channels divided by 4 (so 252 is stored as 63),
    // then 20 images of 576 index bytes each.
    for (unsigned int i = 0; i < 256; ++i) {
        put1(bytes, 1);
        for (unsigned int channel = 0; channel < 3; ++channel)
            put1(bytes, palette[4 * i + channel] / 4);
    }
    for (unsigned int image = 0; image < 20; ++image)
        for (unsigned int k = 0; k < 576; ++k)
            put1(bytes, index(image, k));
    return bytes;
}

Bytes fontEntry(const std::array<uint16_t, 6>& heights, uint8_t width, uint8_t blank)
{
    Bytes bytes;
    put4(bytes, 25);
    put4(bytes, 50);
    bytes.resize(114, 0);
    bytes.resize(363, 8);
    bytes.resize(1388, 0);
    // The six heights land at bytes 1388 to 1399, and the 1536 widths fill bytes 1436 to 2971
    // before the zero padding up to 9116.
    for (uint16_t height : heights)
        put2(bytes, height);
    bytes.resize(1436, 0);
    for (unsigned int k = 0; k < 6 * 256; ++k)
        put1(bytes, k % 256 == blank ? 0 : width);
    bytes.resize(9116, 0);
    return bytes;
}

} // namespace tazek::Test
