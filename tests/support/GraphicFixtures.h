#pragma once

#include "lbx/Content.h"
#include "lbx/Graphic.h"
#include "lbx/Palette.h"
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

struct GraphicSpec
{
    uint16_t width = 4;
    uint16_t height = 2;
    uint8_t clearOnce = 0;
    uint8_t clearMod = 0;
    uint16_t flags = 0;
    uint16_t paletteOffset = 0;
    // DAC records: lead, red, green, blue.
    std::vector<std::array<uint8_t, 4>> palette;
    std::vector<Bytes> frames;
};

inline Bytes graphicBytes(const GraphicSpec& spec)
{
    const auto count = static_cast<uint16_t>(spec.frames.size());
    Bytes bytes;
    put2(bytes, spec.width);
    put2(bytes, spec.height);
    put2(bytes, 0);
    put2(bytes, count);
    put1(bytes, spec.clearOnce);
    put1(bytes, spec.clearMod);
    put2(bytes, spec.flags);
    uint32_t offset = (count + 4u) * 4;
    if (spec.flags & Graphic::PALETTE)
        offset += static_cast<uint32_t>(spec.palette.size() + 1) * 4;
    put4(bytes, offset);
    for (const Bytes& frame : spec.frames) {
        offset += static_cast<uint32_t>(frame.size());
        put4(bytes, offset);
    }
    if (spec.flags & Graphic::PALETTE) {
        put2(bytes, spec.paletteOffset);
        put2(bytes, static_cast<uint16_t>(spec.palette.size()));
        for (const auto& record : spec.palette)
            bytes.insert(bytes.end(), record.begin(), record.end());
    }
    for (const Bytes& frame : spec.frames)
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

inline std::unique_ptr<Lbx::Content> content(const Bytes& bytes)
{
    char* data = new char[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), data);
    return std::make_unique<Lbx::Content>("test.lbx[0]", data, static_cast<unsigned int>(bytes.size()));
}

inline std::unique_ptr<Lbx::Content> content(const GraphicSpec& spec)
{
    return content(graphicBytes(spec));
}

inline Bytes bytesOf(const Lbx::Content& entry)
{
    return Bytes(entry.data(), entry.data() + entry.size());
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
