// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tazek::Lbx {
class Content;
}

namespace tazek::Tool {

// Where the game's playback of an animation goes after each frame. Without the loop flag it holds
// the last frame; with it, it returns to the frame named by header byte 8, or to frame 0 when that
// byte names the last frame or none at all.
class AnimationLoop
{
public:
    AnimationLoop(unsigned int frames, bool loops, uint8_t returnFrame);
    // The loop of a graphic entry's header.
    static AnimationLoop of(const Lbx::Content& graphic);

    bool loops() const { return loops_; }
    unsigned int frames() const { return frames_; }
    // The frame that follows the last one when the animation loops.
    unsigned int returnFrame() const;
    // The frame shown after `frame`; `frame` itself when playback holds there.
    unsigned int next(unsigned int frame) const;
    // Playback has come to rest on `frame` for good.
    bool holds(unsigned int frame) const;

private:
    unsigned int frames_;
    bool loops_;
    uint8_t returnFrame_;
};

} // namespace tazek::Tool
