// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tazek::Tool {

// PNG files written row by row, so that a picture assembled from parts (a sprite sheet from its
// frames) never needs a copy of its own in memory.
class PngWriter
{
public:
    // Returns row `y` of the picture, valid until the next call: width × 4 bytes of RGBA, or
    // width palette indices.
    using RowSource = std::function<const uint8_t*(uint32_t y)>;

    // The PNG file of a `width` × `height` RGBA picture; throws std::runtime_error if it cannot
    // be made.
    static std::vector<char> rgba(uint32_t width, uint32_t height, const RowSource& row);
    // The same for a picture of indices into `colours`, 256 RGBA entries that the file keeps
    // whole, their alpha included.
    static std::vector<char> indexed(uint32_t width, uint32_t height, const uint8_t* colours, const RowSource& row);
};

} // namespace tazek::Tool
