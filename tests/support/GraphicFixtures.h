// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Content.h"
#include "lbx/Graphic.h"
#include "lbx/Palette.h"
#include "tests/support/Entries.h"
#include "tests/support/Fixtures.h"

#include <array>
#include <memory>
#include <vector>

// Graphic entries and frames built in code, and frames read back as palette indices.
namespace tazek::Test {

using Buffer = std::unique_ptr<uint8_t[]>;
using Graphic = Lbx::Content::Graphic;

// The data of one compressed frame, item by item.
class Frame
{
public:
    explicit Frame(uint16_t firstRow)
    {
        put2(bytes_, 1);
        put2(bytes_, firstRow);
    }
    Frame& run(uint16_t skip, const std::vector<uint8_t>& indices)
    {
        put2(bytes_, static_cast<uint16_t>(indices.size()));
        put2(bytes_, skip);
        for (uint8_t index : indices)
            put1(bytes_, index);
        if (indices.size() % 2 != 0)
            put1(bytes_, 0);
        return *this;
    }
    Frame& newLine(uint16_t rows) { return words({0, rows}); }
    Frame& end() { return words({0, 1000}); }
    Frame& words(const std::vector<uint16_t>& values)
    {
        for (uint16_t value : values)
            put2(bytes_, value);
        return *this;
    }
    Frame& bytes(const std::vector<uint8_t>& values)
    {
        for (uint8_t value : values)
            put1(bytes_, value);
        return *this;
    }
    operator Bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// A graphic as stored. Its frames, which hide the header's count, and its palette records
// give the frame count and the palette size.
struct GraphicSpec : Graphic::Header
{
    GraphicSpec()
    {
        width = 4;
        height = 2;
    }
    // DAC records: lead, red, green, blue.
    std::vector<std::array<uint8_t, 4>> palette;
    std::vector<Bytes> frames;
};

inline Bytes graphicBytes(const GraphicSpec& spec)
{
    Graphic::Header header = spec;
    header.frames = static_cast<uint16_t>(spec.frames.size());
    header.paletteSize = static_cast<uint16_t>(spec.palette.size());
    const bool hasPalette = (header.flags & Graphic::PALETTE) != 0;
    Bytes bytes;
    put2(bytes, header.width);
    put2(bytes, header.height);
    put2(bytes, 0);
    put2(bytes, header.frames);
    put1(bytes, header.clearOnce);
    put1(bytes, header.clearMod);
    put2(bytes, header.flags);
    uint32_t offset = (header.frames + 4u) * 4;
    if (hasPalette)
        offset += (header.paletteSize + 1u) * 4;
    put4(bytes, offset);
    for (const Bytes& frame : spec.frames) {
        offset += static_cast<uint32_t>(frame.size());
        put4(bytes, offset);
    }
    if (hasPalette) {
        put2(bytes, header.paletteOffset);
        put2(bytes, header.paletteSize);
        for (const auto& record : spec.palette)
            bytes.insert(bytes.end(), record.begin(), record.end());
    }
    for (const Bytes& frame : spec.frames)
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

inline std::unique_ptr<Lbx::Content> content(const Bytes& bytes)
{
    return entry(bytes, "test.lbx[0]");
}

inline std::unique_ptr<Lbx::Content> content(const GraphicSpec& spec)
{
    return content(graphicBytes(spec));
}

// Index of each pixel in the fake palette, -1 for a transparent pixel.
inline std::vector<int> indicesOf(const uint8_t* frame, unsigned int pixels)
{
    const Buffer fake(Lbx::Content::Palette::fake());
    std::vector<int> indices;
    for (unsigned int p = 0; p < pixels; ++p) {
        uint8_t index = 0;
        const uint8_t* pixel = frame + p * 4;
        const bool found = pixel[3] != 0 && Lbx::Content::Palette::findColor(fake.get(), pixel, &index);
        indices.push_back(found ? index : -1);
    }
    return indices;
}

// Frame `i` decoded with the fake palette, as indices.
inline std::vector<int> decodedIndices(Graphic* graphic, unsigned int i)
{
    return indicesOf(graphic->frame(i), graphic->width() * graphic->height());
}

} // namespace tazek::Test
