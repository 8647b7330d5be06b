// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/Fixtures.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The bytes of palettes, cursor sets and fonts, built in code.
namespace tazek::Test {

using Palette = std::vector<uint8_t>;
using Color = std::array<uint8_t, 3>;

// 256 different opaque colours that the game can store exactly (every channel a multiple of 4).
Palette distinctPalette();
// A palette holding `colors` from index 0, opaque; the other entries are zero bytes.
Palette paletteOf(const std::vector<Color>& colors);
// The RGBA pixel of palette index `index`, as the decoders draw it.
std::array<uint8_t, 4> pixel(const Palette& palette, uint8_t index);

// A cursor set storing `palette`; pixel k of image i holds the index `index(i, k)`.
Bytes cursorSet(const Palette& palette, const std::function<uint8_t(unsigned int, unsigned int)>& index);
// A font entry without glyph data; font f has heights[f] and every character the width `width`,
// but character `blank` of every font has none.
Bytes fontEntry(const std::array<uint16_t, 6>& heights, uint8_t width, uint8_t blank);

} // namespace tazek::Test
