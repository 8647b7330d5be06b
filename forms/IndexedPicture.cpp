// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/IndexedPicture.h"

#include "forms/Convert.h"
#include "lbx/Cursor.h"
#include "lbx/Graphic.h"
#include "lbx/Palette.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace tazek::Tool {

using Lbx::Content;

namespace {

// A decoded pixel counts as undrawn only when its alpha is exactly this value. Any other alpha,
// even 1, counts as drawn, and its red byte is taken as its index.
constexpr uint8_t UNDRAWN_ALPHA = 0;

// Decoded with this palette, a drawn pixel holds its index in its red byte and is opaque; an
// undrawn one stays all zero.
std::unique_ptr<uint8_t[]> indexPalette()
{
    // The trailing `()` zero-fills the buffer, so green and blue stay 0 for every entry. Only red
    // and alpha are set below; entry 7, for example, becomes the bytes 7, 0, 0, 255.
    std::unique_ptr<uint8_t[]> palette(new uint8_t[Content::Palette::BYTES]());
    for (unsigned int i = 0; i < Content::Palette::COLOURS; ++i) {
        palette[i * 4] = static_cast<uint8_t>(i);
        palette[i * 4 + 3] = 255;
    }
    return palette;
}

// The index of the colour of `palette` nearest to `rgb`, by the sum of squared differences.
uint8_t nearestIndex(const uint8_t* palette, const uint8_t* rgb)
{
    unsigned int best = 0;
    int bestDistance = INT_MAX;
    // The search stops at an exact match (distance 0). Only a strictly smaller distance replaces
    // the best, so ties go to the lower index. For rgb (10,0,0) and entry 3 at (12,0,0), the
    // distance is 4.
    for (unsigned int i = 0; i < Content::Palette::COLOURS && bestDistance > 0; ++i) {
        int distance = 0;
        for (unsigned int c = 0; c < 3; ++c) {
            // Differences are taken as int so they can go negative. The largest distance, 3 × 255²
            // = 195075, fits easily.
            const int d = int(palette[i * 4 + c]) - int(rgb[c]);
            distance += d * d;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

// The lowest index that no drawn pixel uses.
int unusedIndex(const std::bitset<256>& used)
{
    // This throws only when the drawn pixels use all 256 indices. A picture with undrawn pixels
    // can therefore use at most 255 of them.
    for (int k = 0; k < 256; ++k)
        if (!used[static_cast<size_t>(k)])
            return k;
    throw std::runtime_error("every one of the 256 colours is drawn, none is left to mark transparent pixels");
}

} // namespace

// Each frame must hold width × height RGBA pixels, and `palette` at least 1024 bytes. The indices
// are copied into frames_, so the frame buffers need only outlive this call.
IndexedPicture::IndexedPicture(const std::vector<const uint8_t*>& frames, unsigned int width, unsigned int height,
                               const uint8_t* palette)
    : width_(width), height_(height)
{
    std::copy(palette, palette + palette_.size(), palette_.begin());
    // The product is taken as size_t so that large dimensions don't wrap in unsigned int.
    const size_t pixels = size_t{width} * height;
    std::bitset<256> used;
    bool undrawn = false;
    // The first pass runs over every frame before any is coded. This way a single transparent
    // index serves all frames and clashes with no index any of them draws.
    for (const uint8_t* rgba : frames) {
        for (size_t p = 0; p < pixels; ++p) {
            if (rgba[p * 4 + 3] == UNDRAWN_ALPHA)
                undrawn = true;
            else
                used.set(rgba[p * 4]);
        }
    }
    // transparent_ keeps NO_TRANSPARENCY unless some pixel is undrawn. With drawn indices {1, 2},
    // the transparent index becomes 0; with {0 … 4}, it becomes 5.
    if (undrawn)
        transparent_ = unusedIndex(used);
    // Without transparency the gap is 0, but it is then never written, since no pixel is undrawn.
    const auto gap = static_cast<uint8_t>(std::max(transparent_, 0));
    for (const uint8_t* rgba : frames) {
        std::vector<uint8_t> indices(pixels);
        for (size_t p = 0; p < pixels; ++p)
            indices[p] = rgba[p * 4 + 3] == UNDRAWN_ALPHA ? gap : rgba[p * 4];
        frames_.push_back(std::move(indices));
    }
}

// Pixels with alpha below 128 are left all zero, so the constructor sees them as undrawn. Every
// other pixel gets its nearest index in red and alpha 255, which is the form that decoding with
// the index palette gives.
IndexedPicture IndexedPicture::nearest(const std::vector<const uint8_t*>& frames, unsigned int width,
                                       unsigned int height, const uint8_t* palette)
{
    const size_t pixels = size_t{width} * height;
    // Pictures repeat their colours: each is looked up once.
    std::unordered_map<uint32_t, uint8_t> found;
    std::vector<std::vector<uint8_t>> coded;
    for (const uint8_t* rgba : frames) {
        std::vector<uint8_t> frame(pixels * 4, 0);
        for (size_t p = 0; p < pixels; ++p) {
            const uint8_t* pixel = rgba + p * 4;
            if (pixel[3] < 128)
                continue;
            // The key packs only red, green and blue. Two pixels of one colour with different
            // alphas of at least 128 therefore share a single lookup.
            const uint32_t key = uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
            auto at = found.find(key);
            if (at == found.end())
                at = found.emplace(key, nearestIndex(palette, pixel)).first;
            frame[p * 4] = at->second;
            frame[p * 4 + 3] = 255;
        }
        coded.push_back(std::move(frame));
    }
    // The pointers borrow the buffers in `coded`. These stay alive until the constructor below has
    // copied them.
    std::vector<const uint8_t*> pointers;
    for (const std::vector<uint8_t>& frame : coded)
        pointers.push_back(frame.data());
    return IndexedPicture(pointers, width, height, palette);
}

IndexedPicture IndexedPicture::ofGraphic(const Content& entry, const uint8_t* palette)
{
    return ofGraphic(*entry.graphic(), palette);
}

IndexedPicture IndexedPicture::ofGraphic(Content::Graphic& graphic, const uint8_t* palette)
{
    // A view of its own: decoding with the index palette would drop the graphic's decoded frames.
    Content::Graphic view(graphic.name(), graphic.data(), graphic.size(), Content::GRAPHIC);
    // The index palette must stay alive while pixarray decodes with it. It is freed on return,
    // after the constructor has copied the indices out of the view's frames.
    const std::unique_ptr<uint8_t[]> indices = indexPalette();
    view.setPalette(indices.get());
    uint8_t** frames = view.pixarray();
    return IndexedPicture(std::vector<const uint8_t*>(frames, frames + view.frames()), view.width(), view.height(),
                          palette ? palette : graphic.palette());
}

IndexedPicture IndexedPicture::ofCursor(const Content& entry, const uint8_t* palette)
{
    return ofCursor(*entry.cursor(), palette);
}

IndexedPicture IndexedPicture::ofCursor(Content::Cursor& cursor, const uint8_t* palette)
{
    // Each image of the set is decoded with the index palette, so its red bytes are its indices.
    // `images` holds the images until the constructor has copied them.
    const std::unique_ptr<uint8_t[]> indices = indexPalette();
    Convert::FrameSet images;
    for (unsigned int i = 0; i < Content::Cursor::IMAGES; ++i)
        images.emplace_back(cursor.gen(i, indices.get()));
    const std::vector<uint8_t*> pointers = Convert::framePointers(images);
    return IndexedPicture(std::vector<const uint8_t*>(pointers.begin(), pointers.end()), Content::Cursor::SIDE,
                          Content::Cursor::SIDE, palette ? palette : cursor.palette());
}

// at() throws std::out_of_range for i ≥ count(). The transparent index is kept even if this one
// frame draws every pixel.
IndexedPicture IndexedPicture::single(unsigned int i) const
{
    IndexedPicture result;
    result.width_ = width_;
    result.height_ = height_;
    result.frames_ = {frames_.at(i)};
    result.palette_ = palette_;
    result.transparent_ = transparent_;
    return result;
}

IndexedPicture IndexedPicture::sheet() const
{
    uint32_t columns = 0;
    uint32_t rows = 0;
    // Frame k goes in column k % columns and row k / columns. With 3 columns of 16×16 frames,
    // frame 4 starts at x 16, y 16 of a sheet 48 pixels wide.
    Convert::grid(count(), &columns, &rows);
    IndexedPicture result;
    result.width_ = columns * width_;
    result.height_ = rows * height_;
    result.palette_ = palette_;
    result.transparent_ = transparent_;
    // Cells without a frame are undrawn pixels too; without transparency, every pixel is drawn.
    if (uint64_t{columns} * rows > count() && transparent_ == NO_TRANSPARENCY) {
        std::bitset<256> used;
        for (const std::vector<uint8_t>& frame : frames_)
            for (uint8_t index : frame)
                used.set(index);
        result.transparent_ = unusedIndex(used);
    }
    // Gap 0 only fills the sheet when every cell holds a frame, so in that case it is always
    // overwritten.
    const uint8_t gap = result.transparent_ == NO_TRANSPARENCY ? 0 : static_cast<uint8_t>(result.transparent_);
    std::vector<uint8_t> laid(size_t{result.width_} * result.height_, gap);
    for (size_t k = 0; k < frames_.size(); ++k) {
        uint8_t* cell = laid.data() + (k / columns) * height_ * result.width_ + (k % columns) * width_;
        // Rows are copied one at a time because a sheet row is result.width_ long, while a frame
        // row is width_ long.
        for (unsigned int y = 0; y < height_; ++y)
            std::copy_n(frames_[k].data() + size_t{y} * width_, width_, cell + size_t{y} * result.width_);
    }
    result.frames_ = {std::move(laid)};
    return result;
}

} // namespace tazek::Tool
