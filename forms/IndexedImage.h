// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/IndexedPicture.h"
#include "lbx/Content.h"
#include "lbx/Graphic.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tazek::Tool {

// A picture of palette indices with its 256 colours, written as an 8-bit palette PNG. The pixel
// values are the stored indices themselves, so a picture read back gives every index exactly,
// whatever colours the palette repeats.
class IndexedImage
{
public:
    static constexpr int NO_TRANSPARENT = -1;

    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;        // one index per pixel, rows without gaps
    std::array<uint8_t, 1024> colors{}; // RGBA; only the transparent index is not opaque
    int transparent = NO_TRANSPARENT;

    // All frames of a graphic in the sheet grid, or frame `frame` alone, with the colours of
    // `palette` (1024 bytes).
    static IndexedImage fromGraphic(Lbx::Content::Graphic& graphic, const uint8_t* palette, int frame = -1);
    // The 20 images of a cursor set in the sheet grid, or image `image` alone; index 0 is
    // transparent.
    static IndexedImage fromCursor(Lbx::Content::Cursor& cursor, int image = -1);
    // The first frame of `picture`: a single frame, or its sheet.
    static IndexedImage fromPicture(const IndexedPicture& picture);
    // Throws, naming `path`, when the file is no palette PNG.
    static IndexedImage read(const std::string& path);
    static bool isIndexed(const std::string& path);

    // Whole or not at all, through the library's safe writer.
    void write(const std::string& path) const;
    std::vector<char> png() const;
    // Takes the colours of `palette` (1024 bytes); the transparent index stays transparent.
    void setColors(const uint8_t* palette);

    using FakeFrames = std::vector<std::vector<uint8_t>>;

    // Cell `k` of the sheet grid for `count` cells of `cellWidth` × `cellHeight`, as RGBA in
    // the library's fake palette (each index a colour of its own), the transparent index
    // with alpha 0: what the encoders read to store exactly these indices.
    FakeFrames fakeFrames(uint32_t cellWidth, uint32_t cellHeight, uint32_t count) const;
    // The colours as a palette for the encoders: every entry opaque.
    std::array<uint8_t, 1024> opaqueColors() const;

    // New entries, owned by the caller, that store exactly the indices of `frames` (see
    // fakeFrames); `palette` gives the graphic's palette part or the cursor set's colours.
    static Lbx::Content* encodeGraphic(FakeFrames& frames, const Lbx::Content::Graphic::Header& header,
                                       const uint8_t* palette);
    static Lbx::Content* encodeCursor(FakeFrames& images, const uint8_t* palette);
    // Where the records of a graphic's palette part start in its bytes: after the header, the
    // frame offsets and the part's own offset and size.
    static size_t palettePartStart(const Lbx::Content::Graphic::Header& header);
};

} // namespace tazek::Tool
