// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Content.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tazek::Tool {

// The frames of a graphic or a cursor set as the palette indices they store, with the palette
// they are shown with and one index set aside for the pixels that no frame draws.
class IndexedPicture
{
public:
    static constexpr int NO_TRANSPARENCY = -1;

    // `palette` null takes the entry's own. The entry's decoded frames are left as they are.
    static IndexedPicture ofGraphic(const Lbx::Content& entry, const uint8_t* palette);
    static IndexedPicture ofGraphic(Lbx::Content::Graphic& graphic, const uint8_t* palette);
    static IndexedPicture ofCursor(const Lbx::Content& entry, const uint8_t* palette);
    static IndexedPicture ofCursor(Lbx::Content::Cursor& cursor, const uint8_t* palette);

    // RGBA frames in the nearest colours of `palette`; a pixel less than half opaque is undrawn.
    static IndexedPicture nearest(const std::vector<const uint8_t*>& frames, unsigned int width, unsigned int height,
                                  const uint8_t* palette);

    unsigned int width() const { return width_; }
    unsigned int height() const { return height_; }
    unsigned int count() const { return static_cast<unsigned int>(frames_.size()); }
    // Width × height indices, rows top to bottom.
    const uint8_t* frame(unsigned int i) const { return frames_.at(i).data(); }
    const uint8_t* palette() const { return palette_.data(); }
    // The index of undrawn pixels, or NO_TRANSPARENCY when every pixel of every frame is drawn.
    int transparent() const { return transparent_; }

    // Frame `i` alone.
    IndexedPicture single(unsigned int i) const;
    // All frames as one sheet, laid out as the sprite sheets of the command line.
    IndexedPicture sheet() const;

private:
    // `frames` were decoded with the index palette, so each colour names its index.
    IndexedPicture(const std::vector<const uint8_t*>& frames, unsigned int width, unsigned int height,
                   const uint8_t* palette);
    IndexedPicture() = default;

    unsigned int width_ = 0;
    unsigned int height_ = 0;
    std::vector<std::vector<uint8_t>> frames_;
    std::array<uint8_t, 1024> palette_{};
    int transparent_ = NO_TRANSPARENCY;
};

} // namespace tazek::Tool
