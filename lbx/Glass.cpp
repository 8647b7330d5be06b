// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Glass.h"

#include "lbx/Content.h"
#include "lbx/Palette.h"

#include <algorithm>
#include <cmath>

namespace tazek::Lbx {

namespace {

// Slot 0 is a shadow that the game deepens at run time.
constexpr uint8_t SHADOW_PERCENT = 50;
constexpr Glass::Slot KNOWN[] = {{25, 0, 0, 0}, {50, 0, 0, 0}, {10, 0, 0, 0}, {50, 63, 63, 0}};

} // namespace

Glass::Glass()
{
    std::copy(std::begin(KNOWN), std::end(KNOWN), slots_.begin());
}

Glass::Glass(const char* bytes, size_t size) : Glass()
{
    if (!bytes || size < BYTES)
        return;
    for (unsigned int i = 0; i < SLOTS; ++i) {
        const auto* slot = reinterpret_cast<const uint8_t*>(bytes) + i * 4;
        slots_[i] = {slot[0], slot[1], slot[2], slot[3]};
    }
}

Glass Glass::ofFont(Content* font)
{
    if (!font || font->type() != Content::FONT)
        return Glass();
    return Glass(font->data(), font->size());
}

Glass::Slot Glass::slot(unsigned int i) const
{
    Slot slot = slots_.at(i);
    slot.percent = std::min<uint8_t>(slot.percent, 100);
    if (i == 0)
        slot.percent = std::max(slot.percent, SHADOW_PERCENT);
    return slot;
}

void Glass::blend(uint8_t* pixel, uint8_t index) const
{
    const Slot glass = slot(index - FIRST);
    if (glass.percent == 0)
        return;
    const unsigned int p = glass.percent;
    // Channels above 63 are out of the DAC's range; the game keeps their low six bits.
    const uint8_t colour[3] = {Content::Palette::fromDac(glass.red & 63), Content::Palette::fromDac(glass.green & 63),
                               Content::Palette::fromDac(glass.blue & 63)};
    if (pixel[3] == 255) {
        for (unsigned int c = 0; c < 3; ++c)
            pixel[c] = static_cast<uint8_t>((pixel[c] * (100 - p) + colour[c] * p) / 100);
        return;
    }
    // The same blend over what lies beneath a partly transparent pixel: "over" compositing.
    const double top = p / 100.0;
    const double below = pixel[3] / 255.0 * (1 - top);
    const double alpha = top + below;
    for (unsigned int c = 0; c < 3; ++c)
        pixel[c] = static_cast<uint8_t>(std::lround((colour[c] * top + pixel[c] * below) / alpha));
    pixel[3] = static_cast<uint8_t>(std::lround(alpha * 255));
}

} // namespace tazek::Lbx
