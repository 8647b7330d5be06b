// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Content.h"

#include <array>
#include <cstdint>

namespace tazek::Lbx {

// Palettes are 1024 bytes: 256 entries of red, green, blue, alpha. The game stores each channel
// as a 6-bit DAC value, so colours are compared at that precision. Every returned palette or block
// of DAC records comes from new[] and belongs to the caller.
class Content::Palette
{
public:
    static constexpr unsigned int COLOURS = 256;
    static constexpr unsigned int BYTES = COLOURS * 4;

    Palette() = delete;

    static uint8_t fromDac(uint8_t value);
    static uint8_t toDac(uint8_t value);
    static uint8_t* pal2dac(const uint8_t* palette, uint8_t lead);

    // The lowest index in [start, end) whose colour equals `color` at 6-bit precision; alpha is
    // never compared. `index` is written only when one is found and it is not null.
    static bool findColor(const uint8_t* palette, const uint8_t* color, uint8_t* index, unsigned int start,
                          unsigned int end);
    static bool findColor(const uint8_t* palette, const uint8_t* color, uint8_t* index);
    // As above, but throws when the colour is missing.
    static uint8_t findColor(const uint8_t* palette, const uint8_t* color, unsigned int start, unsigned int end);
    static uint8_t findColor(const uint8_t* palette, const uint8_t* color);

    // The distinct opaque colours of the images, in order of first appearance.
    static uint8_t* create(const uint8_t* const* images, const unsigned int* widths, const unsigned int* heights,
                           unsigned int count);
    static uint8_t* empty();
    // 256 different opaque colours, none black: decoding with it shows each stored index as a
    // colour of its own, and looking the colour up gives the index back.
    static uint8_t* fake();

    // The throwing findColor over the indices from `start` to 255, for encoders that look up every
    // pixel: a probe or two in a small hash table in place of a linear search, with the same result.
    class Lookup
    {
    public:
        explicit Lookup(const uint8_t* palette, unsigned int start = 0);
        uint8_t find(const uint8_t* color) const;

    private:
        // Twice as many slots as colours, each a colour's 18-bit DAC key above its lowest index.
        static constexpr unsigned int SLOTS = 512;
        static constexpr uint32_t FREE = UINT32_MAX;
        static unsigned int slotOf(uint32_t key);

        std::array<uint32_t, SLOTS> slots_;
    };
};

} // namespace tazek::Lbx
