// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AbstractContent.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tazek::Lbx {

// A palette of 256 colours followed by 20 mouse cursors of 24 × 24 palette indices. The game's
// graphics take their base palettes from these entries.
class Content::Cursor : public Content::AbstractContent
{
public:
    static constexpr unsigned int IMAGES = 20;
    static constexpr unsigned int SIDE = 24;

    Cursor(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;
    // The entry's own palette, owned by the cursor.
    uint8_t* palette();
    // A copy of palette() that the caller owns.
    uint8_t* paletteCopy();
    // Drops every decoded image. The cursor borrows `palette`: keep it alive while images may be
    // decoded with it.
    void setPalette(uint8_t* palette);
    // Image i (0 to 19) decoded with the palette set, or else the own palette; owned by the cursor.
    uint8_t* get(unsigned int i);
    // All 20 images, owned by the cursor.
    uint8_t** pixarray();
    // A new decoding of image i with `palette`, bypassing the cache; owned by the caller.
    uint8_t* gen(unsigned int i, const uint8_t* palette) const;

    // A new cursor entry from a palette and 20 images of 24 × 24 four-byte pixels.
    static Content* create(const uint8_t* palette, const uint8_t* const* images);
    // The cursor of `content` with its palette replaced, its images unchanged.
    static Content* create(const uint8_t* palette, Content* content);
    static Content* createDebug(Content* content);
    // Looks every opaque pixel up in `pixelPalette` from index 1 on, since 0 is transparent.
    static void create(Write& write, const uint8_t* palette, const uint8_t* const* images, const uint8_t* pixelPalette);

private:
    void checkImage(unsigned int i) const;

    std::array<std::unique_ptr<uint8_t[]>, IMAGES> images_;
    std::array<uint8_t*, IMAGES> imagePointers_{};
    std::unique_ptr<uint8_t[]> palette_;
    uint8_t* paletteInUse_ = nullptr;
};

} // namespace tazek::Lbx
