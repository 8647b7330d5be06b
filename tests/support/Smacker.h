// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/Fixtures.h"

#include <array>
#include <cstdint>
#include <vector>

// Smacker videos built in code: headers to describe, and a tiny film that decodes.
namespace tazek::Test {

// Bits of an audio rate word above the rate.
constexpr uint32_t SMK_COMPRESSED = 1u << 31;
constexpr uint32_t SMK_PRESENT = 1u << 30;
constexpr uint32_t SMK_16_BITS = 1u << 29;
constexpr uint32_t SMK_STEREO = 1u << 28;

struct SmackerHeader
{
    uint32_t width = 480;
    uint32_t height = 160;
    uint32_t frames = 3;
    int32_t rate = -7692;
    uint32_t flags = 0;
    std::vector<uint32_t> audio; // the rate words of tracks 0, 1, ...
};

// The header and the frame tables of a video whose frames are all empty: enough to describe it,
// nothing to decode.
Bytes smackerHeader(const SmackerHeader& header);

// What the tiny film holds: two 8 × 8 frames of four 4 × 4 blocks, and sound on track 0, 8-bit
// mono compressed at 22050 Hz, eight samples a frame.
struct SmackerFilm
{
    static constexpr uint32_t SIDE = 8;
    static constexpr int32_t RATE = 100; // milliseconds a frame
    static constexpr uint32_t SAMPLE_RATE = 22050;
    // The palette index of each block, left to right and top to bottom.
    static constexpr std::array<std::array<uint8_t, 4>, 2> BLOCKS = {{{1, 2, 2, 1}, {2, 2, 1, 1}}};
    // Colours 1 and 2 of each frame as 8-bit RGB: frame 1 changes colour 1 only.
    static constexpr std::array<std::array<uint8_t, 6>, 2> COLOURS = {
        {{255, 0, 0, 0, 40, 255}, {0, 255, 0, 0, 40, 255}}};
    // The palette index at `x`, `y` of frame `frame`.
    static uint8_t index(unsigned int frame, uint32_t x, uint32_t y);
    // Colour `index` (0 to 2) of frame `frame` as RGBA.
    static std::array<uint8_t, 4> colour(unsigned int frame, uint8_t index);
    // The samples of both frames: each starts at a value and steps by a constant.
    static std::vector<uint8_t> samples();
};

Bytes smackerFilm();

} // namespace tazek::Test
