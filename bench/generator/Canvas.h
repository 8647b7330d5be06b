// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tazek::Bench {

class Random;

// A run of palette indices from dark to bright. The generated palettes hold 16 of them, 16
// colours each, as the game's palettes do.
struct Ramp
{
    uint8_t first;
    uint8_t length;

    static Ramp of(unsigned int number) { return {static_cast<uint8_t>(16 * number), 16}; }
    uint8_t shade(unsigned int level) const
    {
        return static_cast<uint8_t>(first + (level < length ? level : length - 1));
    }
};

// Palette indices with transparency, drawn the way pixel art of the time looks: flat and shaded
// shapes, dithered gradients and a few single pixels. That gives runs and repeats like real art.
class Canvas
{
public:
    static constexpr int16_t TRANSPARENT = -1;

    Canvas(unsigned int width, unsigned int height);

    unsigned int width() const { return width_; }
    unsigned int height() const { return height_; }
    int16_t at(unsigned int x, unsigned int y) const { return pixels_[y * width_ + x]; }

    void fill(int16_t index);
    // Dark to bright across the canvas, dithered between the shades.
    void gradient(Ramp ramp, bool vertical);
    // A ball lit from the upper left, clipped to the canvas.
    void ball(int cx, int cy, int rx, int ry, Ramp ramp);
    // A bevelled panel: bright upper and left edges, dark lower and right ones.
    void panel(int x, int y, int w, int h, Ramp ramp);
    void dots(unsigned int count, Ramp ramp, Random& random);
    // Glass index `index` over an ellipse; `under` keeps the pixels already drawn, as a shadow
    // lies beneath what casts it.
    void glassEllipse(int cx, int cy, int rx, int ry, uint8_t index, bool under);
    // One index, or TRANSPARENT, over a rectangle clipped to the canvas.
    void rect(int x, int y, int w, int h, int16_t index);
    // The share of the canvas's pixels that hold indices from `first` on.
    double share(uint8_t first) const;

    // Four bytes a pixel in the colours of `palette`; transparent pixels are four zero bytes.
    std::unique_ptr<uint8_t[]> rgba(const uint8_t* palette) const;

private:
    void put(int x, int y, int16_t index);

    unsigned int width_;
    unsigned int height_;
    std::vector<int16_t> pixels_;
};

} // namespace tazek::Bench
