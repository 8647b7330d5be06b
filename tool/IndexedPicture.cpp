/*
 * Turns RGBA frames drawn with the fake palette back into one palette index per pixel, and keeps
 * the real palette apart for output. Pixels with zero alpha count as undrawn. When any frame has
 * one, a single index that no drawn pixel in any frame uses becomes the transparent index and
 * fills them all. ofGraphic and ofCursor draw an entry's frames with the fake palette and pass in
 * the given palette or else the entry's own. single keeps one frame. sheet lays all frames out as
 * one picture by carrying each index in the red byte of an opaque pixel and reading it back after
 * the layout.
 */
#include "tool/IndexedPicture.h"

#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/Graphic.h"
#include "lbx/Palette.h"
#include "tool/Convert.h"

#include <algorithm>
#include <bitset>
#include <stdexcept>

namespace tazek::Tool {

using Lbx::Content;

namespace {

// A pixel whose alpha byte equals this is undrawn; any other alpha counts as drawn.
constexpr uint8_t UNDRAWN_ALPHA = 0;

// The lowest index that no drawn pixel uses.
int unusedIndex(const std::bitset<256>& used)
{
    // Scans upward, so with indices 0 to 3 drawn and 4 free the result is 4.
    for (int k = 0; k < 256; ++k)
        if (!used[static_cast<size_t>(k)])
            return k;
    // Reached only when all 256 bits are set, because then no index is free to mean transparent.
    throw std::runtime_error("every one of the 256 colours is drawn, none is left to mark transparent pixels");
}

} // namespace

IndexedPicture::IndexedPicture(const std::vector<const uint8_t*>& frames, unsigned int width, unsigned int height,
                               const uint8_t* palette)
    : width_(width), height_(height)
{
    // Copies palette_.size() bytes, so `palette` must hold at least that many.
    std::copy(palette, palette + palette_.size(), palette_.begin());
    std::unique_ptr<uint8_t[]> fake(Content::Palette::fake());
    // The lookup is built over the same fake palette the frames were drawn with, so a drawn colour
    // maps back to the index it came from.
    const Content::Palette::Lookup lookup(fake.get());
    // Widened before multiplying so that width times height cannot overflow unsigned int.
    const size_t pixels = size_t{width} * height;
    std::bitset<256> used;
    bool undrawn = false;
    std::vector<std::vector<bool>> drawn;
    for (const uint8_t* rgba : frames) {
        // Each frame must hold pixels * 4 bytes; undrawn pixels keep index 0 until the second pass
        // below.
        std::vector<uint8_t> indices(pixels);
        std::vector<bool> mask(pixels);
        for (size_t p = 0; p < pixels; ++p) {
            mask[p] = rgba[p * 4 + 3] != UNDRAWN_ALPHA;
            undrawn = undrawn || !mask[p];
            if (mask[p]) {
                indices[p] = lookup.find(rgba + p * 4);
                // Only drawn pixels mark their index as used, so the transparent index chosen
                // later never collides with a drawn one.
                used.set(indices[p]);
            }
        }
        frames_.push_back(std::move(indices));
        drawn.push_back(std::move(mask));
    }
    // With every pixel drawn, transparent_ keeps its initial value and the indices stay as found.
    if (!undrawn)
        return;
    transparent_ = unusedIndex(used);
    // A second pass is needed because the free index is known only after all frames have been
    // scanned.
    for (size_t f = 0; f < frames_.size(); ++f)
        for (size_t p = 0; p < pixels; ++p)
            if (!drawn[f][p])
                frames_[f][p] = static_cast<uint8_t>(transparent_);
}

IndexedPicture IndexedPicture::ofGraphic(const Content& entry, const uint8_t* palette)
{
    // Used only for its palette when the caller passes none.
    Content::Graphic* own = entry.graphic();
    // A view of its own: decoding with the fake palette would drop the entry's decoded frames.
    Content::Graphic view(entry.graphic()->name(), entry.data(), entry.size(), Content::GRAPHIC);
    std::unique_ptr<uint8_t[]> fake(Content::Palette::fake());
    view.setPalette(fake.get());
    // The frame buffers belong to the view; the constructor copies them into index vectors before
    // the view goes away.
    uint8_t** frames = view.pixarray();
    return IndexedPicture(std::vector<const uint8_t*>(frames, frames + view.frames()), view.width(), view.height(),
                          palette ? palette : own->palette());
}

IndexedPicture IndexedPicture::ofCursor(const Content& entry, const uint8_t* palette)
{
    Content::Cursor* cursor = entry.cursor();
    std::unique_ptr<uint8_t[]> fake(Content::Palette::fake());
    Convert::FrameSet images;
    // Each image is drawn with the fake palette and owned by `images`, which outlives the
    // constructor call that copies them.
    for (unsigned int i = 0; i < Content::Cursor::IMAGES; ++i)
        images.emplace_back(cursor->gen(i, fake.get()));
    const std::vector<uint8_t*> pointers = Convert::framePointers(images);
    return IndexedPicture(std::vector<const uint8_t*>(pointers.begin(), pointers.end()), Content::Cursor::SIDE,
                          Content::Cursor::SIDE, palette ? palette : cursor->palette());
}

// Keeps the whole palette and transparent index, even though that index was chosen over all
// frames; at() throws for i >= count().
IndexedPicture IndexedPicture::single(unsigned int i) const
{
    IndexedPicture result = *this;
    result.frames_ = {frames_.at(i)};
    return result;
}

IndexedPicture IndexedPicture::sheet() const
{
    // Each index as a colour of its own, in the four-byte form the sheet builder lays out.
    Convert::FrameSet rgba;
    for (const std::vector<uint8_t>& indices : frames_) {
        // Only bytes 0 and 3 of each pixel are set and read back later.
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[indices.size() * 4]);
        for (size_t p = 0; p < indices.size(); ++p) {
            // The index rides in the red byte and alpha 255 marks it drawn, so frame pixels stay
            // apart from the layout's gaps.
            pixels[p * 4] = indices[p];
            pixels[p * 4 + 3] = 255;
        }
        rgba.push_back(std::move(pixels));
    }
    std::vector<uint8_t*> pointers = Convert::framePointers(rgba);
    uint32_t sheetWidth = 0;
    uint32_t sheetHeight = 0;
    // The layout returns sheetWidth × sheetHeight RGBA pixels; places that no frame covers are
    // read below as alpha 0.
    std::unique_ptr<uint8_t[]> laid(
        Convert::px2sprite(pointers.data(), width_, height_, count(), &sheetWidth, &sheetHeight));
    IndexedPicture result = *this;
    result.width_ = sheetWidth;
    result.height_ = sheetHeight;
    std::vector<uint8_t> indices(size_t{sheetWidth} * sheetHeight);
    bool gaps = false;
    for (size_t p = 0; p < indices.size(); ++p) {
        indices[p] = laid[p * 4];
        // A gap is any pixel left with zero alpha by the layout.
        gaps = gaps || laid[p * 4 + 3] == 0;
    }
    // Gaps need a transparent index even when every frame was fully drawn; it is picked from
    // indices unused by all frames.
    if (gaps && result.transparent_ == NO_TRANSPARENCY) {
        std::bitset<256> used;
        for (const std::vector<uint8_t>& frame : frames_)
            for (uint8_t index : frame)
                used.set(index);
        result.transparent_ = unusedIndex(used);
    }
    // Frame pixels that were already transparent carry transparent_ in their red byte, so they
    // stay transparent.
    for (size_t p = 0; p < indices.size(); ++p)
        if (laid[p * 4 + 3] == 0)
            indices[p] = static_cast<uint8_t>(result.transparent_);
    result.frames_ = {std::move(indices)};
    return result;
}

} // namespace tazek::Tool
