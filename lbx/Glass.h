// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tazek::Lbx {

class Content;

// The game's glass. In a graphic with the SHADOWS flag, palette indices 0xF0 to 0xFF are no
// colours: each blends the pixel beneath with one of 16 glass colours, which the game keeps in
// the first 0x40 bytes of FONTS.LBX entry 0, four bytes a slot: percent, then red, green and
// blue in 6 bits.
class Glass
{
public:
    static constexpr uint8_t FIRST = 0xF0;
    static constexpr unsigned int SLOTS = 16;
    static constexpr unsigned int BYTES = SLOTS * 4;

    struct Slot
    {
        uint8_t percent = 0;
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
    };

    // The colours the game ships with.
    Glass();
    // The slots of `bytes`, at least BYTES of them; the known colours when there are fewer.
    Glass(const char* bytes, size_t size);
    // The slots of a font entry (FONTS.LBX entry 0); the known colours when `font` is null or no font.
    static Glass ofFont(Content* font);

    static bool isGlass(uint8_t index) { return index >= FIRST; }
    // The slot as the game uses it: slot 0 is raised to at least 50 percent, and no percent is
    // above 100.
    Slot slot(unsigned int i) const;
    // Draws glass index `index` over the RGBA pixel `pixel`. Over an opaque pixel this is the
    // game's blend; over a transparent one the glass colour with the slot's opacity, so a
    // background shows through as it would beneath.
    void blend(uint8_t* pixel, uint8_t index) const;

private:
    std::array<Slot, SLOTS> slots_{};
};

} // namespace tazek::Lbx
