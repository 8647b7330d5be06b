// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Graphic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tazek::Lbx {

class Glass;

// The frames of a graphic as the game draws them, in RGBA. The game composes frame n as the
// frames from firstDrawn(n) to n drawn over a blank picture, and, in a graphic with the SHADOWS
// flag, draws glass indices as a blend with what lies beneath. Either rule can be left out: with
// neither, the frames are those the graphic decodes itself.
class GameFrames
{
public:
    // `palette` gives the colours of the indices. `glass` null draws glass indices in their
    // palette colours; `composed` false starts frames from a cleared canvas by the stored header
    // bytes, as the graphic itself does. Throws as the graphic's decoding does.
    GameFrames(const Content::Graphic& graphic, const uint8_t* palette, const Glass* glass, bool composed);

    // The first frame the game draws for frame n: n rounded down to a multiple of header byte 9,
    // or 0 when that byte is 0; n itself when the CLEAR flag or raw frames make every frame complete.
    static unsigned int firstDrawn(unsigned int n, const Content::Graphic::Header& header);

    unsigned int count() const { return static_cast<unsigned int>(pointers_.size()); }
    // width × height × 4 bytes each, owned by this object.
    uint8_t** frames() { return pointers_.data(); }
    // Throws, as the graphic does, for an index past the last frame.
    uint8_t* frame(unsigned int i);

private:
    std::string name_;
    std::vector<std::vector<uint8_t>> frames_;
    std::vector<uint8_t*> pointers_;
};

} // namespace tazek::Lbx
