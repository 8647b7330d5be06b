// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Palette.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tazek::Lbx {

namespace {

// Each entry takes 4 bytes, so a whole palette is 1024 bytes.
constexpr unsigned int COLORS = 256;
constexpr unsigned int PALETTE_BYTES = COLORS * 4;
// One slot per colour at 6-bit precision.
constexpr unsigned int DAC_COLORS = 64 * 64 * 64;

// Keeps the top 6 bits of each of the first three bytes and packs them into 18 bits. For example,
// 255,128,4 gives 63 << 12 | 32 << 6 | 1 = 260097. Colours that differ only in their low 2 bits
// therefore share a key, and every key is below DAC_COLORS.
unsigned int dacKey(const uint8_t* color)
{
    return (color[0] >> 2) << 12 | (color[1] >> 2) << 6 | color[2] >> 2;
}

std::runtime_error notFound(const uint8_t* color)
{
    return std::runtime_error("color " + std::to_string(color[0]) + "," + std::to_string(color[1]) + "," +
                              std::to_string(color[2]) + " not found in palette");
}

// make_unique value-initialises the array, so every byte starts at zero. The callers hand over the
// raw array with release(), and it must be freed with delete[].
std::unique_ptr<uint8_t[]> newPalette()
{
    return std::make_unique<uint8_t[]>(PALETTE_BYTES);
}

} // namespace

uint8_t Content::Palette::fromDac(uint8_t value)
{
    // A DAC value has 6 bits. Shifting it left by 2 turns 63 into 252, never 255.
    if (value > 63)
        throw std::runtime_error("invalid dac value (>63)");
    return value << 2;
}

uint8_t Content::Palette::toDac(uint8_t value)
{
    return value >> 2;
}

// Writes the `lead` byte first in each 4-byte entry, then the three colour bytes reduced to 6
// bits. The fourth input byte of each entry is not used.
uint8_t* Content::Palette::pal2dac(const uint8_t* palette, uint8_t lead)
{
    auto dac = newPalette();
    for (unsigned int i = 0; i < PALETTE_BYTES; i += 4) {
        dac[i] = lead;
        for (unsigned int c = 0; c < 3; ++c)
            dac[i + 1 + c] = toDac(palette[i + c]);
    }
    return dac.release();
}

// Returns the lowest index in [start, end) whose colour matches at 6-bit precision. An `end` past
// 256 is cut to 256, and if start is not below end nothing is searched, so the result is false.
bool Content::Palette::findColor(const uint8_t* palette, const uint8_t* color, uint8_t* index, unsigned int start,
                                 unsigned int end)
{
    const unsigned int key = dacKey(color);
    for (unsigned int i = start; i < COLORS && i < end; ++i) {
        if (dacKey(palette + i * 4) == key) {
            if (index)
                *index = static_cast<uint8_t>(i);
            return true;
        }
    }
    return false;
}

bool Content::Palette::findColor(const uint8_t* palette, const uint8_t* color, uint8_t* index)
{
    return findColor(palette, color, index, 0, COLORS);
}

// The throwing form: a miss raises "not found", which names the full 8-bit colour that was asked
// for.
uint8_t Content::Palette::findColor(const uint8_t* palette, const uint8_t* color, unsigned int start, unsigned int end)
{
    uint8_t index = 0;
    if (!findColor(palette, color, &index, start, end))
        throw notFound(color);
    return index;
}

uint8_t Content::Palette::findColor(const uint8_t* palette, const uint8_t* color)
{
    return findColor(palette, color, 0, COLORS);
}

// Reads RGBA images at 4 bytes per pixel. Pixels with alpha 0 are skipped. Each new 6-bit colour
// gets the next entry, in order of first appearance. Entries left unused stay all zero.
uint8_t* Content::Palette::create(const uint8_t* const* images, const unsigned int* widths, const unsigned int* heights,
                                  unsigned int count)
{
    auto palette = newPalette();
    // Palette entries are stored truncated, so a colour seen at 6-bit precision is one found
    // among the entries so far.
    std::vector<bool> seen(DAC_COLORS, false);
    unsigned int colors = 0;
    for (unsigned int k = 0; k < count; ++k) {
        // Multiplying in 64 bits keeps a large width times height from wrapping around.
        const uint64_t pixels = uint64_t{widths[k]} * heights[k];
        for (uint64_t p = 0; p < pixels; ++p) {
            const uint8_t* pixel = images[k] + p * 4;
            if (pixel[3] == 0 || seen[dacKey(pixel)])
                continue;
            // The check comes only once a new colour is found, so images with exactly 256 colours
            // pass. The 257th distinct colour throws.
            if (colors == COLORS)
                throw std::runtime_error("images cannot have more than 256 colors");
            seen[dacKey(pixel)] = true;
            uint8_t* entry = palette.get() + colors * 4;
            for (unsigned int c = 0; c < 3; ++c)
                entry[c] = pixel[c] & 0xFC;
            entry[3] = 255;
            ++colors;
        }
    }
    return palette.release();
}

// Every colour is black with alpha 255.
uint8_t* Content::Palette::empty()
{
    auto palette = newPalette();
    for (unsigned int i = 0; i < COLORS; ++i)
        palette[i * 4 + 3] = 255;
    return palette.release();
}

uint8_t* Content::Palette::fake()
{
    auto palette = newPalette();
    for (unsigned int i = 0; i < COLORS; ++i) {
        uint8_t* entry = palette.get() + i * 4;
        entry[0] = 4;
        // With i / 63 and i % 63 as the two channels, every index gets its own colour even at
        // 6-bit precision, since 4 + 4k keeps k + 1 in the top 6 bits. For example, index 255
        // gives 4,20,16 and index 62 gives 4,4,252.
        entry[1] = static_cast<uint8_t>(4 + 4 * (i / 63));
        entry[2] = static_cast<uint8_t>(4 + 4 * (i % 63));
        entry[3] = 255;
    }
    return palette.release();
}

// Builds an open-addressing hash from colour key to palette index, using only the entries from
// `start` up. Each slot packs key << 8 | index.
Content::Palette::Lookup::Lookup(const uint8_t* palette, unsigned int start)
{
    slots_.fill(FREE);
    // From the bottom up, so that the lowest index of a colour is the one kept.
    for (unsigned int i = start; i < COLORS; ++i) {
        const uint32_t key = dacKey(palette + i * 4);
        unsigned int slot = slotOf(key);
        // Linear probing moves forward, wrapping around, until it finds either an empty slot or
        // the slot that already holds this key.
        while (slots_[slot] != FREE && slots_[slot] >> 8 != key)
            slot = (slot + 1) % SLOTS;
        // When the key is already there, the earlier and lower index stays, so a repeated colour
        // never replaces its first entry.
        if (slots_[slot] == FREE)
            slots_[slot] = key << 8 | i;
    }
}

uint8_t Content::Palette::Lookup::find(const uint8_t* color) const
{
    const uint32_t key = dacKey(color);
    // Probing follows the same sequence the constructor used and ends at the first free slot.
    // Reaching a free slot means the colour was never stored, so the loop falls through to the
    // throw.
    for (unsigned int slot = slotOf(key); slots_[slot] != FREE; slot = (slot + 1) % SLOTS) {
        if (slots_[slot] >> 8 == key)
            return static_cast<uint8_t>(slots_[slot]);
    }
    throw notFound(color);
}

unsigned int Content::Palette::Lookup::slotOf(uint32_t key)
{
    // Fibonacci hashing: the top 9 bits of the key times 2^32 / golden ratio.
    return (key * 2654435769u) >> 23;
}

} // namespace tazek::Lbx
