// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/generator/Canvas.h"

#include "bench/generator/Random.h"

#include <algorithm>
#include <cstring>

namespace tazek::Bench {

namespace {

// A 4 × 4 ordered dither, in sixteenths.
constexpr unsigned int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Level `value` of `levels`, given in sixteenths of a level, dithered at (x, y).
unsigned int dither(unsigned int value, unsigned int x, unsigned int y)
{
    // Whole levels plus one more where the remaining sixteenths beat that cell's threshold: value
    // 37 is level 2 with 5 left over, so it gives 3 at the 5 of 16 cells whose threshold is below
    // 5, and 2 elsewhere.
    return value / 16 + (value % 16 > bayer[y % 4][x % 4] ? 1 : 0);
}

} // namespace

// The size is multiplied in size_t, and every pixel starts out TRANSPARENT.
Canvas::Canvas(unsigned int width, unsigned int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, TRANSPARENT)
{
}

void Canvas::fill(int16_t index)
{
    std::fill(pixels_.begin(), pixels_.end(), index);
}

void Canvas::gradient(Ramp ramp, bool vertical)
{
    const unsigned int extent = std::max(1u, vertical ? height_ : width_);
    for (unsigned int y = 0; y < height_; ++y) {
        for (unsigned int x = 0; x < width_; ++x) {
            const unsigned int along = vertical ? y : x;
            // Since `along` stays below `extent`, value stays below (length - 1) × 16, so the
            // dithered shade is at most length - 1: with length 5 and extent 64, x = 40 gives 40,
            // which is shade 2 with 8 sixteenths to dither.
            const unsigned int value = along * (ramp.length - 1) * 16 / extent;
            pixels_[y * width_ + x] = ramp.shade(dither(value, x, y));
        }
    }
}

void Canvas::ball(int cx, int cy, int rx, int ry, Ramp ramp)
{
    // Radii of at least 1 keep the divisions below defined.
    rx = std::max(rx, 1);
    ry = std::max(ry, 1);
    // The bounding box is clipped to the canvas first, so only pixels on it are tested.
    for (int y = std::max(0, cy - ry); y <= std::min(static_cast<int>(height_) - 1, cy + ry); ++y) {
        for (int x = std::max(0, cx - rx); x <= std::min(static_cast<int>(width_) - 1, cx + rx); ++x) {
            const double dx = static_cast<double>(x - cx) / rx;
            const double dy = static_cast<double>(y - cy) / ry;
            if (dx * dx + dy * dy > 1.0)
                continue;
            // Distance from the highlight, up and left of the centre.
            const double lx = dx + 0.4;
            const double ly = dy + 0.4;
            // Light is 1 at the highlight and falls with squared distance from it: the centre gets
            // 1 - 0.32 / 2.6 ≈ 0.88, and the far lower right edge is near 0.
            const double light = std::clamp(1.0 - (lx * lx + ly * ly) / 2.6, 0.0, 1.0);
            const unsigned int value = static_cast<unsigned int>(light * (ramp.length - 1) * 16);
            put(x, y, ramp.shade(dither(value, static_cast<unsigned int>(x), static_cast<unsigned int>(y))));
        }
    }
}

void Canvas::panel(int x, int y, int w, int h, Ramp ramp)
{
    // Two-pixel border: top and left rows bright, bottom and right dark, and bright wins at
    // corners where both hold.
    const uint8_t face = ramp.shade(ramp.length / 2);
    const uint8_t bright = ramp.shade(ramp.length - 2);
    const uint8_t dark = ramp.shade(2);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            uint8_t index = face;
            if (i < 2 || j < 2)
                index = bright;
            else if (i >= w - 2 || j >= h - 2)
                index = dark;
            put(x + i, y + j, index);
        }
    }
}

void Canvas::dots(unsigned int count, Ramp ramp, Random& random)
{
    // An empty canvas returns before asking for a position between 0 and -1.
    if (pixels_.empty())
        return;
    for (unsigned int k = 0; k < count; ++k) {
        // Shades start at 4, so the dots never take the lowest shades of the ramp.
        put(random.between(0, static_cast<int>(width_) - 1), random.between(0, static_cast<int>(height_) - 1),
            ramp.shade(static_cast<unsigned int>(random.between(4, ramp.length - 1))));
    }
}

void Canvas::glassEllipse(int cx, int cy, int rx, int ry, uint8_t index, bool under)
{
    rx = std::max(rx, 1);
    ry = std::max(ry, 1);
    // Unlike ball, this walks the whole box and checks each pixel; with `under`, only pixels still
    // TRANSPARENT are painted, so the ellipse goes behind what is drawn.
    for (int y = cy - ry; y <= cy + ry; ++y) {
        for (int x = cx - rx; x <= cx + rx; ++x) {
            const double dx = double(x - cx) / rx;
            const double dy = double(y - cy) / ry;
            const bool inside = x >= 0 && y >= 0 && x < static_cast<int>(width_) && y < static_cast<int>(height_);
            if (dx * dx + dy * dy <= 1 && inside && (!under || at(unsigned(x), unsigned(y)) == TRANSPARENT))
                put(x, y, index);
        }
    }
}

void Canvas::rect(int x, int y, int w, int h, int16_t index)
{
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            put(column, row, index);
}

double Canvas::share(uint8_t first) const
{
    if (pixels_.empty())
        return 0;
    // Fraction of pixels at index `first` or above, e.g. 25 of 100 gives 0.25; an empty canvas
    // gives 0 rather than dividing by zero.
    const auto count = std::count_if(pixels_.begin(), pixels_.end(), [first](int16_t p) { return p >= first; });
    return double(count) / double(pixels_.size());
}

std::unique_ptr<uint8_t[]> Canvas::rgba(const uint8_t* palette) const
{
    // Each index picks four palette bytes at index × 4, so the palette must cover the highest
    // index used; TRANSPARENT pixels become four zero bytes.
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[pixels_.size() * 4]);
    for (size_t p = 0; p < pixels_.size(); ++p) {
        if (pixels_[p] == TRANSPARENT)
            std::memset(&pixels[p * 4], 0, 4);
        else
            std::memcpy(&pixels[p * 4], palette + pixels_[p] * 4, 4);
    }
    return pixels;
}

void Canvas::put(int x, int y, int16_t index)
{
    // Coordinates off the canvas are dropped, which lets panel, rect and the ellipses draw past
    // the edges.
    if (x >= 0 && y >= 0 && x < static_cast<int>(width_) && y < static_cast<int>(height_))
        pixels_[static_cast<unsigned int>(y) * width_ + static_cast<unsigned int>(x)] = index;
}

} // namespace tazek::Bench
