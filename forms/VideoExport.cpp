// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/VideoExport.h"

#include "forms/Convert.h"
#include "forms/IndexedImage.h"
#include "forms/PngWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tazek::Tool {

namespace {

// The next picture, which must be there: the header announced it.
void next(VideoDecoder& decoder, VideoDecoder::Frame& frame, uint32_t k, uint32_t frames)
{
    // Running out early is an error, because the caller's frame count says more pictures should
    // follow.
    if (!decoder.read(frame))
        throw std::runtime_error("the video ends after " + std::to_string(k) + " of its " + std::to_string(frames) +
                                 " frames");
}

void put2(std::vector<char>& bytes, uint32_t value)
{
    // Little-endian, low byte first, as WAVE requires. Bits above the lowest 16 are dropped.
    bytes.push_back(static_cast<char>(value));
    bytes.push_back(static_cast<char>(value >> 8));
}

void put4(std::vector<char>& bytes, uint32_t value)
{
    put2(bytes, value & 0xFFFF);
    put2(bytes, value >> 16);
}

void putText(std::vector<char>& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + std::strlen(text));
}

} // namespace

std::vector<char> VideoExport::sheet(VideoDecoder& decoder, uint32_t frames)
{
    VideoDecoder::Frame frame;
    // The first picture fixes the cell size that every later picture must match.
    next(decoder, frame, 0, frames);
    const uint32_t width = frame.width;
    const uint32_t height = frame.height;
    uint32_t columns = 0;
    uint32_t rows = 0;
    Convert::grid(frames, &columns, &rows);
    // Bytes in one pixel row of the sheet. For example, 8 columns of 320 px give 8 × 320 × 4 =
    // 10240.
    const size_t stride = size_t(columns) * width * 4;
    // One row of cells as RGBA; cells after the last picture stay transparent.
    std::vector<uint8_t> cells(stride * height);
    uint32_t done = 0;
    // Decodes up to `columns` pictures into the row buffer. `done` persists across calls, so each
    // picture is read once and in order.
    const auto fill = [&] {
        std::fill(cells.begin(), cells.end(), 0);
        for (uint32_t column = 0; column < columns && done < frames; ++column, ++done) {
            // The first picture was already read to learn the size.
            if (done > 0)
                next(decoder, frame, done, frames);
            if (frame.width != width || frame.height != height)
                throw std::runtime_error("the pictures of the video change their size");
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x) {
                    // The palette index times 4 selects the RGBA entry in this picture's own
                    // palette.
                    const uint8_t* colour = &frame.colors[4 * frame.pixels[size_t(y) * width + x]];
                    std::memcpy(&cells[y * stride + (size_t(column) * width + x) * 4], colour, 4);
                }
        }
    };
    // Marks that no row of cells has been filled yet; y / height can never reach UINT32_MAX.
    uint32_t filled = UINT32_MAX;
    // Rows are supplied on demand. A row of cells is decoded whenever y falls in a different cell
    // row than the last one. For example, with height 100, y = 100 triggers the second fill.
    return PngWriter::rgba(columns * width, rows * height, [&](uint32_t y) {
        if (y / height != filled) {
            filled = y / height;
            fill();
        }
        return cells.data() + size_t(y % height) * stride;
    });
}

void VideoExport::writeFrames(VideoDecoder& decoder, uint32_t frames, const std::function<std::string(uint32_t)>& name,
                              std::vector<std::string>& written)
{
    VideoDecoder::Frame frame;
    for (uint32_t k = 0; k < frames; ++k) {
        next(decoder, frame, k, frames);
        IndexedImage image;
        image.width = frame.width;
        image.height = frame.height;
        // The pixels are moved out, since each picture is written before the next read refills the
        // frame.
        image.pixels = std::move(frame.pixels);
        image.colors = frame.colors;
        image.write(name(k));
        written.push_back(name(k));
    }
}

std::vector<char> VideoExport::wave(const VideoDecoder::Sound& sound)
{
    const auto bytes = static_cast<uint32_t>(sound.samples.size());
    // Bytes per sample frame. For example, 2 channels of 16 bits give 4, and the byte rate is the
    // rate times this.
    const uint32_t align = sound.channels * (sound.bits / 8);
    std::vector<char> file;
    putText(file, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 36 bytes of header fields, then the
    // data and its pad byte.
    put4(file, 36 + bytes + (bytes & 1));
    putText(file, "WAVEfmt ");
    put4(file, 16);
    put2(file, 1); // PCM
    put2(file, sound.channels);
    put4(file, sound.rate);
    put4(file, sound.rate * align);
    put2(file, align);
    put2(file, sound.bits);
    putText(file, "data");
    put4(file, bytes);
    file.insert(file.end(), sound.samples.begin(), sound.samples.end());
    // RIFF chunks are padded to an even length. The pad byte is not counted in the data size.
    if (bytes & 1)
        file.push_back(0);
    return file;
}

} // namespace tazek::Tool
