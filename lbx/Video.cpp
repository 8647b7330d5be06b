// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of a Smacker file, all numbers little-endian:
//
//   offset  size   meaning
//   0       4      "SMK2" or "SMK4"
//   4       4      width
//   8       4      height
//   12      4      frames, not counting the ring frame
//   16      4      frame rate, signed: > 0 milliseconds a frame, < 0 units of 10 µs, 0 ten a second
//   20      4      flags: 1 a ring frame follows the last, 2 and 4 each row is shown twice
//   24      4 × 7  per audio track, the size of its largest unpacked chunk
//   52      4      size of the Huffman trees
//   56      4 × 4  sizes of the four trees once unpacked
//   72      4 × 7  per audio track: bits 0-23 the rate in Hz, 31 compressed, 30 present,
//                  29 16-bit, 28 stereo
//   100     4      unused
//   104     4 × n  frame sizes (n = frames, plus one with a ring frame); the low 2 bits are flags
//   …       n      frame types
//   …              the trees, then the frames one after the other
#include "lbx/Video.h"

#include "lbx/ByteReader.h"
#include "lbx/InputFile.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace tazek::Lbx {

namespace {

constexpr uint32_t RATE_MASK = 0xFFFFFF;
constexpr uint32_t COMPRESSED = 1u << 31;
constexpr uint32_t PRESENT = 1u << 30;
constexpr uint32_t SIXTEEN_BITS = 1u << 29;
constexpr uint32_t STEREO = 1u << 28;
// The low bits of a frame size are flags, not bytes.
constexpr uint32_t FRAME_SIZE_MASK = ~3u;

[[noreturn]] void invalid(const std::string& name, const std::string& reason)
{
    throw std::runtime_error("'" + name + "' is not a valid video (" + reason + ")");
}

std::string decimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The frame time that the signed rate word stands for.
uint64_t frameMicroseconds(int32_t rate)
{
    if (rate > 0)
        return 1000 * static_cast<uint64_t>(rate);
    if (rate < 0)
        return 10 * static_cast<uint64_t>(-static_cast<int64_t>(rate));
    return 100000;
}

std::string sizeText(const Video& video)
{
    const std::string width = std::to_string(video.width());
    const std::string size = width + " x " + std::to_string(video.height());
    return video.doubled() ? size + " shown " + width + " x " + std::to_string(video.shownHeight()) : size;
}

std::string framesText(const Video& video)
{
    return std::to_string(video.frames()) + " frames" + (video.ring() ? " and a ring frame" : "");
}

std::string frameTimeText(const Video& video)
{
    const auto time = static_cast<double>(video.frameMicroseconds());
    return decimal(time / 1000) + " ms (" + decimal(1e6 / time) + " a second)";
}

std::string durationText(const Video& video)
{
    return decimal(static_cast<double>(video.durationMicroseconds()) / 1e6) + " s";
}

std::string trackText(const Video::Track& track)
{
    return std::to_string(track.rate) + " Hz, " + (track.channels == 2 ? "stereo" : "mono") + ", " +
           std::to_string(track.bits) + "-bit, " + (track.compressed ? "compressed" : "uncompressed");
}

} // namespace

bool Video::isVideo(const char* bytes, size_t size)
{
    return size >= 4 && (std::memcmp(bytes, "SMK2", 4) == 0 || std::memcmp(bytes, "SMK4", 4) == 0);
}

bool Video::isVideo(const std::string& path)
{
    InputFile file(path);
    if (!file.isOpen() || file.size() < 4)
        return false;
    char start[4];
    file.read(0, start, sizeof start);
    return isVideo(start, sizeof start);
}

Video::Video(const std::string& path)
{
    InputFile file(path);
    if (!file.isOpen())
        throw std::runtime_error("could not open '" + path + "'" + file.cause());
    if (file.size() < HEADER_SIZE)
        invalid(path, "too small for its header: " + std::to_string(file.size()) + " of " +
                          std::to_string(HEADER_SIZE) + " bytes");
    char header[HEADER_SIZE];
    file.read(0, header, sizeof header);
    readHeader(path, header, file.size());
    // The tables fit in the file, which the header check made sure of.
    std::vector<char> sizes(4 * storedFrames());
    file.read(HEADER_SIZE, sizes.data(), sizes.size());
    checkFrames(path, sizes.data());
}

Video::Video(const std::string& name, const char* bytes, size_t size)
{
    if (size < HEADER_SIZE)
        invalid(name,
                "too small for its header: " + std::to_string(size) + " of " + std::to_string(HEADER_SIZE) + " bytes");
    readHeader(name, bytes, size);
    checkFrames(name, bytes + HEADER_SIZE);
}

void Video::readHeader(const std::string& name, const char* header, uint64_t fileSize)
{
    if (!isVideo(header, HEADER_SIZE))
        invalid(name, "it does not begin with SMK2 or SMK4");
    fileSize_ = fileSize;
    version_ = header[3];
    ByteReader in(header, HEADER_SIZE, 4);
    width_ = in.read4();
    height_ = in.read4();
    frames_ = in.read4();
    frameMicroseconds_ = Lbx::frameMicroseconds(static_cast<int32_t>(in.read4()));
    flags_ = in.read4();
    uint32_t bufferSizes[TRACKS];
    for (uint32_t& bufferSize : bufferSizes)
        bufferSize = in.read4();
    treesSize_ = in.read4();
    in.skip(16);
    for (unsigned int i = 0; i < TRACKS; ++i) {
        const uint32_t word = in.read4();
        if ((word & (PRESENT | RATE_MASK)) == 0)
            continue;
        if ((word & RATE_MASK) == 0)
            invalid(name, "audio track " + std::to_string(i) + " has no rate");
        tracks_.push_back({i, word & RATE_MASK, (word & STEREO) ? 2u : 1u, (word & SIXTEEN_BITS) ? 16u : 8u,
                           (word & COMPRESSED) != 0, bufferSizes[i]});
    }
    if (width_ == 0 || height_ == 0 || width_ > MAX_SIDE || height_ > MAX_SIDE)
        invalid(name, "its size " + std::to_string(width_) + " x " + std::to_string(height_) +
                          " is not between 1 and " + std::to_string(MAX_SIDE) + " a side");
    if (frames_ == 0)
        invalid(name, "it has no frames");
    if (HEADER_SIZE + tablesSize() > fileSize)
        invalid(name, "its frame tables and trees need " + std::to_string(HEADER_SIZE + tablesSize()) +
                          " bytes, the file has " + std::to_string(fileSize));
}

uint64_t Video::storedFrames() const
{
    return uint64_t(frames_) + (ring() ? 1 : 0);
}

uint64_t Video::tablesSize() const
{
    return 5 * storedFrames() + treesSize_;
}

void Video::checkFrames(const std::string& name, const char* sizes) const
{
    uint64_t total = 0;
    ByteReader in(sizes, 4 * storedFrames());
    for (uint64_t i = 0; i < storedFrames(); ++i)
        total += in.read4() & FRAME_SIZE_MASK;
    const uint64_t left = fileSize_ - HEADER_SIZE - tablesSize();
    if (total > left)
        invalid(name, "its frames need " + std::to_string(total) + " bytes after the tables, " + std::to_string(left) +
                          " follow");
}

std::string Video::info() const
{
    std::string text =
        sizeText(*this) + ", " + framesText(*this) + " of " + frameTimeText(*this) + ", " + durationText(*this);
    for (const Track& track : tracks_)
        text += ", audio " + std::to_string(track.index) + ": " + trackText(track);
    return tracks_.empty() ? text + ", no audio" : text;
}

std::vector<std::pair<std::string, std::string>> Video::details() const
{
    std::vector<std::pair<std::string, std::string>> lines = {
        {"size", sizeText(*this)},
        {"frames", framesText(*this)},
        {"frame time", frameTimeText(*this)},
        {"duration", durationText(*this)},
    };
    for (const Track& track : tracks_)
        lines.push_back({"audio " + std::to_string(track.index), trackText(track)});
    if (tracks_.empty())
        lines.push_back({"audio", "none"});
    return lines;
}

} // namespace tazek::Lbx
