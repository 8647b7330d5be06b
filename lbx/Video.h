// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tazek::Lbx {

// The header of a Smacker video, which the game keeps in ten files named like archives. Reading
// it checks that the frame tables and the frames it announces fit in the file, so that a lying
// header is told apart from a video before any decoder sees it.
class Video
{
public:
    static constexpr unsigned int HEADER_SIZE = 104;
    static constexpr unsigned int TRACKS = 7;
    // Far above the game's 480 and 288: a picture larger than this is a lying header.
    static constexpr uint32_t MAX_SIDE = 4096;

    struct Track
    {
        unsigned int index = 0; // 0 to 6, as the header and the frames number it
        uint32_t rate = 0;      // Hz
        unsigned int channels = 1;
        unsigned int bits = 8;
        bool compressed = false;
        uint32_t bufferSize = 0; // the largest unpacked chunk, from the header
    };

    // True when `bytes` begin with SMK2 or SMK4.
    static bool isVideo(const char* bytes, size_t size);
    // The same for the first bytes of the file at `path`; false when it cannot be read.
    static bool isVideo(const std::string& path);

    // Reads the header and frame tables of the file at `path`; throws std::runtime_error with a
    // message that names the path and the fault.
    explicit Video(const std::string& path);
    // The same for a whole file held in memory; `name` stands for it in messages.
    Video(const std::string& name, const char* bytes, size_t size);

    uint64_t fileSize() const { return fileSize_; }
    char version() const { return version_; } // '2' or '4'
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    // Flags 2 and 4 ask for every row to be shown twice.
    bool doubled() const { return (flags_ & (INTERLACED | DOUBLED)) != 0; }
    uint32_t shownHeight() const { return doubled() ? 2 * height_ : height_; }
    uint32_t frames() const { return frames_; }
    // An extra frame after the last that leads back to the first, for looping.
    bool ring() const { return (flags_ & RING) != 0; }
    uint64_t frameMicroseconds() const { return frameMicroseconds_; }
    uint64_t durationMicroseconds() const { return frameMicroseconds_ * frames_; }
    const std::vector<Track>& tracks() const { return tracks_; }

    // One line: size, frames, frame time, duration and audio tracks.
    std::string info() const;
    // The same as labelled lines, for a listing.
    std::vector<std::pair<std::string, std::string>> details() const;

private:
    static constexpr uint32_t RING = 1;
    static constexpr uint32_t INTERLACED = 2;
    static constexpr uint32_t DOUBLED = 4;

    // Reads the 104 header bytes; `fileSize` is the size of the whole file.
    void readHeader(const std::string& name, const char* header, uint64_t fileSize);
    // Frames in the tables: the ring frame counts here.
    uint64_t storedFrames() const;
    // Bytes of the frame size and type tables and of the trees that follow the header.
    uint64_t tablesSize() const;
    // Checks the frame size table against what follows the tables in the file.
    void checkFrames(const std::string& name, const char* sizes) const;

    uint64_t fileSize_ = 0;
    char version_ = '2';
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t frames_ = 0;
    uint32_t flags_ = 0;
    uint32_t treesSize_ = 0;
    uint64_t frameMicroseconds_ = 0;
    std::vector<Track> tracks_;
};

} // namespace tazek::Lbx
