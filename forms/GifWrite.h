// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tazek::Tool {

class AnimationLoop;
class IndexedPicture;

// Animated GIF files that keep a picture's palette indices: the colour table is the palette and
// the transparent index is marked in every frame.
namespace GifWrite {

// The GIF bytes of every frame, each shown for `delayMs` milliseconds. A looping animation
// repeats from its first frame, since a GIF cannot return to any other; one that does not loop
// plays once and stays on its last frame.
std::vector<uint8_t> encode(const IndexedPicture& picture, const AnimationLoop& loop, unsigned int delayMs);
// Replaces the file at `path` only once every byte is written.
void write(const std::string& path, const IndexedPicture& picture, const AnimationLoop& loop, unsigned int delayMs);

} // namespace GifWrite

} // namespace tazek::Tool
