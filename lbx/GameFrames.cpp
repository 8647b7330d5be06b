// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/GameFrames.h"

#include "lbx/Budget.h"
#include "lbx/Glass.h"

#include <cstring>
#include <stdexcept>

namespace tazek::Lbx {

using Graphic = Content::Graphic;

// For example, with clearMod 4, frame 6 gives 6 - 6 % 4 = 4, so the game draws frames 4, 5 and 6
// in turn over a blank picture.
unsigned int GameFrames::firstDrawn(unsigned int n, const Graphic::Header& header)
{
    if ((header.flags & (Graphic::CLEAR | Graphic::RAW)) != 0)
        return n;
    return header.clearMod == 0 ? 0 : n - n % header.clearMod;
}

GameFrames::GameFrames(const Graphic& graphic, const uint8_t* palette, const Glass* glass, bool composed)
    : name_(graphic.name())
{
    const Graphic::Header& header = graphic.header();
    const size_t bytes = size_t{header.width} * header.height * 4;
    // Every frame is kept at once, so the budget is checked against the pixels of all frames
    // together.
    Budget::checkPixels("graphic " + graphic.name() + " as the game draws it",
                        uint64_t{header.width} * header.height * header.frames);
    const bool glassy = glass && graphic.hasFlag(Graphic::SHADOWS);
    frames_.reserve(header.frames);
    for (unsigned int n = 0; n < header.frames; ++n) {
        // Frame 0 is always fresh in both modes, so frames_.back() below never meets an empty
        // vector. A frame that is not fresh starts as a copy of the frame before and is drawn over
        // it.
        const bool fresh = composed ? firstDrawn(n, header) == n : graphic.isClear(n);
        frames_.push_back(fresh ? std::vector<uint8_t>(bytes, 0) : frames_.back());
        uint8_t* out = frames_.back().data();
        graphic.walk(n, [out, palette, glass, glassy](uint64_t position, const uint8_t* indices, size_t count) {
            for (size_t k = 0; k < count; ++k) {
                uint8_t* pixel = out + (position + k) * 4;
                // Glass blends with the pixel already in the frame. Any other index overwrites the
                // pixel with its four palette bytes.
                if (glassy && Glass::isGlass(indices[k]))
                    glass->blend(pixel, indices[k]);
                else
                    std::memcpy(pixel, palette + indices[k] * 4, 4);
            }
        });
    }
    // pointers_ runs parallel to frames_, one pointer per frame, and is what frames() hands out.
    for (std::vector<uint8_t>& frame : frames_)
        pointers_.push_back(frame.data());
}

uint8_t* GameFrames::frame(unsigned int i)
{
    if (i >= pointers_.size())
        throw std::runtime_error("invalid frame index '" + std::to_string(i) + "' for graphic " + name_);
    return pointers_[i];
}

} // namespace tazek::Lbx
