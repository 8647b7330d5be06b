// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/AnimationLoop.h"

#include "lbx/Content.h"
#include "lbx/Graphic.h"

namespace tazek::Tool {

using Lbx::Content;

AnimationLoop::AnimationLoop(unsigned int frames, bool loops, uint8_t returnFrame)
    : frames_(frames), loops_(loops), returnFrame_(returnFrame)
{
}

AnimationLoop AnimationLoop::of(const Content& graphic)
{
    const Content::Graphic* view = graphic.graphic();
    return AnimationLoop(view->frames(), view->hasFlag(Content::Graphic::LOOP), view->clearOnce());
}

unsigned int AnimationLoop::returnFrame() const
{
    // The byte counts only when it names a frame before the last; with 5 frames, byte 2 returns to
    // frame 2, while byte 4 or byte 9 returns to 0.
    return returnFrame_ + 1u < frames_ ? returnFrame_ : 0;
}

unsigned int AnimationLoop::next(unsigned int frame) const
{
    if (frame + 1 < frames_)
        return frame + 1;
    return holds(frame) ? frame : returnFrame();
}

bool AnimationLoop::holds(unsigned int frame) const
{
    // With no frames, playback always holds; without the loop flag it holds on the last frame and
    // on any index past it.
    return frames_ == 0 || (!loops_ && frame + 1 >= frames_);
}

} // namespace tazek::Tool
