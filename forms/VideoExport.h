// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/VideoDecoder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tazek::Tool {

// A video's pictures and sound as files that other programs open: a PNG sheet or one PNG per
// picture, and a WAVE file. Pictures are written at the size they are stored.
class VideoExport
{
public:
    // The first `frames` pictures of `decoder` in the sheet grid as one RGBA PNG: the palette may
    // change from one picture to the next. The sheet is assembled one row of cells at a time.
    static std::vector<char> sheet(VideoDecoder& decoder, uint32_t frames);
    // Each of the first `frames` pictures as an indexed PNG with its own palette, written whole or
    // not at all to `name(k)`; `written` gets each path once it is written.
    static void writeFrames(VideoDecoder& decoder, uint32_t frames, const std::function<std::string(uint32_t)>& name,
                            std::vector<std::string>& written);
    // The WAVE file of `sound`.
    static std::vector<char> wave(const VideoDecoder::Sound& sound);
};

} // namespace tazek::Tool
