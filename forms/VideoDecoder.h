// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tazek::Tool {

// A video decoded picture by picture, and its sound. The decoder lives in a module of its own,
// loaded when a video is first decoded: the libraries it needs are many and large, and a start of
// the program that shows no video should not load them.
class VideoDecoder
{
public:
    struct Frame
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> pixels;        // palette indices, rows without gaps
        std::array<uint8_t, 1024> colors{}; // the frame's palette as RGBA
    };

    struct Sound
    {
        uint32_t rate = 0;
        unsigned int channels = 0;
        unsigned int bits = 0;     // 8: unsigned, 16: signed little-endian
        std::vector<char> samples; // interleaved
    };

    virtual ~VideoDecoder() = default;

    // The next picture into `frame`, or false after the last; throws for a damaged one.
    virtual bool read(Frame& frame) = 0;
    // The whole sound of the first audio track, decoded apart from the pictures; empty samples when
    // there is none; throws for damaged sound.
    virtual Sound sound() = 0;

    // Checks the header of the video at `path` (the library's Video) and opens it for decoding.
    // Throws std::runtime_error when the header lies, the file cannot be decoded or the module
    // cannot be loaded.
    static std::unique_ptr<VideoDecoder> open(const std::string& path);
    // Where the module is looked for: beside this library, in tazek/.
    static std::string modulePath();
};

} // namespace tazek::Tool
