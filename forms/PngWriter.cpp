// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <new>
#include <stdexcept>
#include <string>

namespace tazek::Tool {

namespace {

constexpr int COLOURS = 256;

struct Output
{
    std::vector<char> bytes;
    bool failed = false;
};

void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Output*>(png_get_io_ptr(png));
    if (out->failed)
        return;
    try {
        out->bytes.insert(out->bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        out->failed = true;
    }
}

void flush(png_structp) {}

[[noreturn]] void fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignore(png_structp, png_const_charp) {}

// Frees libpng's state however the writing ends.
class Encoder
{
public:
    Encoder()
        : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignore)),
          info_(png_ ? png_create_info_struct(png_) : nullptr)
    {
        if (!info_)
            throw std::bad_alloc();
        png_set_write_fn(png_, &out, append, flush);
    }
    ~Encoder() { png_destroy_write_struct(&png_, &info_); }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

    Output out;

private:
    png_structp png_;
    png_infop info_;
};

void setPalette(png_structp png, png_infop info, const uint8_t* colours)
{
    png_color plte[COLOURS];
    png_byte alpha[COLOURS];
    int lastTranslucent = -1;
    for (int i = 0; i < COLOURS; ++i) {
        plte[i] = png_color{colours[i * 4], colours[i * 4 + 1], colours[i * 4 + 2]};
        alpha[i] = colours[i * 4 + 3];
        if (alpha[i] != 255)
            lastTranslucent = i;
    }
    png_set_PLTE(png, info, plte, COLOURS);
    // The alpha table ends at the last entry that is not opaque.
    if (lastTranslucent >= 0)
        png_set_tRNS(png, info, alpha, lastTranslucent + 1, nullptr);
}

// libpng reports errors by a long jump back here, so nothing in this frame has a destructor; the
// rows are fetched before libpng sees them, so no exception passes through it.
bool encode(png_structp png, png_infop info, uint32_t width, uint32_t height, const uint8_t* colours,
            const PngWriter::RowSource& row)
{
    if (setjmp(png_jmpbuf(png)) != 0) // NOLINT(cert-err52-cpp): libpng's only way to report errors
        return false;
    png_set_IHDR(png, info, width, height, 8, colours ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colours) {
        setPalette(png, info, colours);
        // Indices are no samples: differences between them mean nothing to the compressor.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* pixels = row(y);
        png_write_row(png, pixels);
    }
    png_write_end(png, nullptr);
    return true;
}

std::vector<char> write(uint32_t width, uint32_t height, const uint8_t* colours, const PngWriter::RowSource& row)
{
    Encoder encoder;
    if (!encode(encoder.png(), encoder.info(), width, height, colours, row) || encoder.out.failed)
        throw std::runtime_error("could not encode a PNG picture of " + std::to_string(width) + "x" +
                                 std::to_string(height) + " pixels");
    return std::move(encoder.out.bytes);
}

} // namespace

std::vector<char> PngWriter::rgba(uint32_t width, uint32_t height, const RowSource& row)
{
    return write(width, height, nullptr, row);
}

std::vector<char> PngWriter::indexed(uint32_t width, uint32_t height, const uint8_t* colours, const RowSource& row)
{
    return write(width, height, colours, row);
}

} // namespace tazek::Tool
