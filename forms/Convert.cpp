// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Convert.h"

#include "config/Helpers.h"
#include "forms/ImageHeader.h"
#include "forms/PngWriter.h"
#include "lbx/InputFile.h"
#include "lbx/OutputFile.h"
#include "lbx/Palette.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace tazek::Tool::Convert {

namespace {

using Lbx::Content;

// A GIMP palette of 256 colours with long names is some 20 KB; no real one comes near this.
constexpr uint64_t MAX_PALETTE_FILE = 1 << 20;
// The exact first line that both gpl2pal and isGimpPalette require.
const std::string GIMP_HEADER = "GIMP Palette";

std::string sizeText(uint64_t width, uint64_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// Copies a `width` x `height` block between two pixel buffers whose rows are `fromStride` and
// `toStride` pixels long.
void copyBlock(const uint8_t* from, uint64_t fromStride, uint8_t* to, uint64_t toStride, uint32_t width,
               uint32_t height)
{
    // Strides are in pixels of 4 bytes each, and rows are copied one by one because the two
    // buffers have different row lengths.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(to + y * toStride * 4, from + y * fromStride * 4, uint64_t(width) * 4);
}

// Three colour fields of a GIMP colour line, each a run up to the next space or TAB; the rest of
// the line is the colour's name.
void readColor(const std::string& line, unsigned int number, std::vector<uint8_t>& colors)
{
    // Each colour takes 4 bytes of colors, so once it holds Palette::BYTES bytes a further colour
    // line is refused before any field is read.
    if (colors.size() == Content::Palette::BYTES)
        throw std::runtime_error("gimp palette has too many colors (line " + std::to_string(number) + " holds color " +
                                 std::to_string(Content::Palette::COLOURS + 1) + ")");
    size_t position = 0;
    for (int channel = 0; channel < 3; ++channel) {
        // A missing field gives start equal to the line length, so the substring is empty and
        // toUint8 refuses it; "12 34" fails on its third channel.
        const size_t start = std::min(line.find_first_not_of(" \t", position), line.size());
        position = std::min(line.find_first_of(" \t", start), line.size());
        try {
            // Only decimal 0 to 255 is accepted here, so "256", "-1" or "0x10" end the read.
            colors.push_back(Config::Helpers::toUint8(line.substr(start, position - start)));
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("could not parse gimp palette (line " + std::to_string(number) + ": " + e.what() +
                                     ")");
        }
    }
    // Colours are stored as 4 bytes, the layout pal2color reads; the fourth byte of every colour
    // read from the file is 255.
    colors.push_back(255);
}

bool isBlank(const std::string& line)
{
    // True for an empty line as well as one of only spaces and TABs.
    return line.find_first_not_of(" \t") == std::string::npos;
}

// The whole file, which must be a regular one: a pipe or a device would block or never end.
QByteArray imageBytes(const std::string& path)
{
    Lbx::InputFile file(path);
    if (!file.isOpen())
        ImageHeader::failure(path, file.reason());
    // QByteArray sizes are int, so a larger file is refused before anything is allocated.
    if (file.size() > INT_MAX)
        ImageHeader::failure(path, "larger than any image file that can be read");
    QByteArray bytes(static_cast<int>(file.size()), Qt::Uninitialized);
    file.read(0, bytes.data(), static_cast<size_t>(bytes.size()));
    return bytes;
}

// The extension names the format to try first, as when the image library opens a path itself.
QByteArray formatOf(const std::string& path)
{
    // "Photo.PNG" gives "png"; a path without an extension gives an empty hint and the reader
    // guesses from the bytes.
    return QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1();
}

// Decodes the image file at `path` once `accept` has taken the size that its header announces:
// what a picture would cost is known before a pixel is allocated.
uint8_t* readImage(const std::string& path, uint32_t* width, uint32_t* height,
                   const std::function<void(uint32_t, uint32_t)>& accept)
{
    QByteArray bytes = imageBytes(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, formatOf(path));
    const QSize size = ImageHeader::size(reader, path);
    // The callers' accept functions throw to refuse a size, which stops here before reader.read
    // decodes any pixel.
    accept(static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height()));
    QImage image = reader.read();
    if (image.isNull())
        ImageHeader::failure(path, reader.errorString().toStdString());
    // The budget was checked against the header's size, so a decoder that delivers a different
    // size is refused.
    if (image.size() != size)
        ImageHeader::failure(path, "its pixels do not have the size of its header");
    // After conversion each pixel is 4 bytes in R, G, B, A order, the layout of every frame in
    // this file.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        ImageHeader::failure(path, "out of memory while converting its pixels");
    *width = static_cast<uint32_t>(image.width());
    *height = static_cast<uint32_t>(image.height());
    // The caller owns the frame and frees it with delete[]; rows are copied through constScanLine,
    // so the frame rows are exactly width*4 bytes long whatever the image's own line length.
    auto* frame = new uint8_t[uint64_t(*width) * *height * 4];
    for (uint32_t y = 0; y < *height; ++y)
        std::memcpy(frame + uint64_t(y) * *width * 4, image.constScanLine(static_cast<int>(y)), uint64_t(*width) * 4);
    return frame;
}

void writeFile(const std::string& path, const char* data, size_t size)
{
    try {
        // The library's own error type becomes a runtime_error that names the path.
        Lbx::OutputFile::write(path, data, size);
    } catch (const Lbx::OutputFile::Error& e) {
        throw std::runtime_error("could not write to '" + path + "' (" + e.what() + ")");
    }
}

std::string colorFields(const uint8_t* color)
{
    char fields[16];
    // Each channel is right-aligned in three columns: 7, 200, 15 gives "  7 200  15", 11
    // characters, within the 16-byte buffer.
    std::snprintf(fields, sizeof fields, "%3u %3u %3u", color[0], color[1], color[2]);
    return fields;
}

} // namespace

void grid(uint32_t count, uint32_t* columns, uint32_t* rows)
{
    // The side is the floor of the square root, then a row and if needed a column are added: 10
    // gives 3 columns by 4 rows, 7 gives 3 by 3, 0 gives 0 by 0; since (side+1)^2 exceeds count,
    // the grid always fits.
    const auto side = static_cast<uint32_t>(std::sqrt(static_cast<double>(count)));
    *columns = side;
    *rows = side;
    if (uint64_t(*columns) * *rows < count)
        ++*rows;
    if (uint64_t(*columns) * *rows < count)
        ++*columns;
}

std::string pal2color(uint8_t* palette, uint32_t index)
{
    const uint8_t* color = palette + 4 * index;
    char text[8];
    // Seven characters and the terminator fill the buffer exactly; 255, 128, 0 gives "#FF8000".
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color[0], color[1], color[2]);
    return text;
}

std::string pal2gpl(uint8_t* palette, std::string name)
{
    // The single "#" line is what moves gpl2pal past the name section; each colour's name column
    // repeats its fields and its hex value, which gpl2pal ignores on reading.
    std::string text = "GIMP Palette\nName: " + name + "\n#\n";
    for (uint32_t i = 0; i < Content::Palette::COLOURS; ++i) {
        const std::string fields = colorFields(palette + 4 * i);
        text += fields + "    (" + fields + ")    " + pal2color(palette, i) + "\n";
    }
    return text;
}

uint8_t* gpl2pal(std::string text)
{
    // HEADER requires the exact header line; NAME skips every line up to the first "#" line,
    // colour lines included; COMMENTS skips "#" lines; the first other non-blank line starts
    // COLORS.
    enum { HEADER, NAME, COMMENTS, COLORS } state = HEADER;
    std::vector<uint8_t> colors;
    std::istringstream lines(text);
    std::string line;
    for (unsigned int number = 1; std::getline(lines, line); ++number) {
        // Files saved on Windows end their lines in CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const bool comment = !line.empty() && line[0] == '#';
        if (state == HEADER) {
            // A wrong first line stops reading with no colours, which leads to the throw below.
            if (line != GIMP_HEADER)
                break;
            state = NAME;
        } else if (state == NAME) {
            if (comment)
                state = COMMENTS;
        } else if ((state == COMMENTS && comment) || isBlank(line)) {
            // Hand-edited files often end, or part their colours, with an empty line.
            continue;
        } else {
            state = COLORS;
            readColor(line, number, colors);
        }
    }
    // Reached by a missing header and by a file whose lines never get past the name and comment
    // sections.
    if (colors.empty())
        throw std::runtime_error("could not parse gimp palette");
    // Zero-filled, so a file with fewer than 256 colours leaves the remaining ones at 0 in all
    // four bytes; the caller frees the palette with delete[].
    auto* palette = new uint8_t[Content::Palette::BYTES]();
    std::memcpy(palette, colors.data(), colors.size());
    return palette;
}

uint8_t* px2sprite(uint8_t** frames, uint32_t width, uint32_t height, uint32_t count, uint32_t* sheetWidth,
                   uint32_t* sheetHeight)
{
    uint32_t columns = 0;
    uint32_t rows = 0;
    grid(count, &columns, &rows);
    const uint64_t stride = uint64_t(columns) * width;
    // Zero-filled, so the cells past count, as in the last two of a 3 by 3 grid for 7 frames, stay
    // transparent black.
    auto* sheet = new uint8_t[stride * rows * height * 4]();
    for (uint32_t k = 0; k < count; ++k) {
        // Frame k goes to grid row k/columns and column k%columns; with 3 columns, frame 4 starts
        // height sheet rows down and width pixels in.
        const uint64_t cell = (uint64_t(k / columns) * height * stride + uint64_t(k % columns) * width) * 4;
        copyBlock(frames[k], width, sheet + cell, stride, width, height);
    }
    *sheetWidth = columns * width;
    *sheetHeight = rows * height;
    return sheet;
}

uint8_t* imageRead(std::string path, uint32_t* width, uint32_t* height)
{
    // A single image is checked against the budget with its own pixel count only.
    return readImage(path, width, height, [&](uint32_t imageWidth, uint32_t imageHeight) {
        ImageHeader::checkBudget(path, QSize(static_cast<int>(imageWidth), static_cast<int>(imageHeight)),
                                 uint64_t(imageWidth) * imageHeight);
    });
}

void imageSize(std::string path, uint32_t* width, uint32_t* height)
{
    QByteArray bytes = imageBytes(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Only the header is needed, so no pixels are decoded and no budget is checked.
    QImageReader reader(&buffer, formatOf(path));
    const QSize size = ImageHeader::size(reader, path);
    *width = static_cast<uint32_t>(size.width());
    *height = static_cast<uint32_t>(size.height());
}

namespace {

// Encodes `image` in memory first: the image library then never meets a failing file (its PNG
// writer leaks on one), and the bytes reach `path` through the one safe writer, whole or not at all.
void encodedWrite(const std::string& path, const QImage& image, const QByteArray& format)
{
    const auto failure = [&](const std::string& cause) {
        return std::runtime_error("could not write to '" + path + "' (" + cause + ")");
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The file is written only after the whole image has been encoded, so a failed encoding leaves
    // the path untouched.
    if (!writer.write(image))
        throw failure(writer.errorString().toStdString());
    writeFile(path, bytes.data(), static_cast<size_t>(bytes.size()));
}

} // namespace

namespace {

// PNG files are written row by row, so that a sheet never has to be put together in memory.
void pngWrite(const std::string& path, uint32_t width, uint32_t height, const PngWriter::RowSource& row)
{
    std::vector<char> bytes;
    try {
        // The raw sheet is never assembled; rows come from row one at a time, and only the encoded
        // bytes are held.
        bytes = PngWriter::rgba(width, height, row);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("could not write to '" + path + "' (" + e.what() + ")");
    }
    writeFile(path, bytes.data(), bytes.size());
}

// The format that the extension of `path` names; throws when a picture cannot be written there.
QByteArray outputFormat(const std::string& path, uint32_t width, uint32_t height)
{
    const QByteArray format = formatOf(path);
    // The product is taken in 64 bits, so a picture is refused as empty only when a side really is
    // 0.
    if (uint64_t(width) * height == 0)
        throw std::runtime_error("the picture for '" + path + "' has no pixels (" + sizeText(width, height) + ")");
    const auto failure = [&](const std::string& cause) {
        return std::runtime_error("could not write to '" + path + "' (" + cause + ")");
    };
    if (!QImageWriter::supportedImageFormats().contains(format))
        throw failure("no image format has the extension '" + format.toStdString() + "'");
    // QImage takes width, height and bytes per line as int, and a line is width*4 bytes, so width
    // is bounded by INT_MAX/4.
    if (width > INT_MAX / 4 || height > INT_MAX)
        throw failure(sizeText(width, height) + " pixels are too many for an image");
    return format;
}

} // namespace

void imageWrite(std::string path, uint8_t* frame, uint32_t width, uint32_t height)
{
    const QByteArray format = outputFormat(path, width, height);
    if (format == "png") {
        // Row y starts y*width*4 bytes into the frame, computed in 64 bits.
        pngWrite(path, width, height, [&](uint32_t y) { return frame + uint64_t{y} * width * 4; });
        return;
    }
    // The QImage reads the caller's frame directly with lines of width*4 bytes; it is used only
    // within this call.
    const QImage image(static_cast<const uchar*>(frame), static_cast<int>(width), static_cast<int>(height),
                       static_cast<int>(width * 4), QImage::Format_RGBA8888);
    encodedWrite(path, image, format);
}

uint8_t* paletteRead(std::string path)
{
    Lbx::InputFile file(path);
    if (!file.isOpen())
        throw std::runtime_error("could not open file '" + path + "'" + file.cause());
    // The cap is checked before the text buffer is allocated.
    if (file.size() > MAX_PALETTE_FILE)
        throw std::runtime_error("gimp palette '" + path + "' is " + std::to_string(file.size()) +
                                 " bytes, more than the " + std::to_string(MAX_PALETTE_FILE) + " a palette may have");
    std::string text(file.size(), '\0');
    file.read(0, text.data(), text.size());
    return gpl2pal(text);
}

bool isGimpPalette(std::string path)
{
    Lbx::InputFile file(path);
    if (!file.isOpen())
        return false;
    // Reading up to two bytes past the header covers "GIMP Palette\r\n"; a shorter file is read
    // whole, and the line ends at the first newline or at the end of what was read.
    std::string start(std::min<uint64_t>(file.size(), GIMP_HEADER.size() + 2), '\0');
    file.read(0, start.data(), start.size());
    const std::string line = start.substr(0, start.find('\n'));
    return line == GIMP_HEADER || line == GIMP_HEADER + "\r";
}

void paletteWrite(std::string path, uint8_t* palette)
{
    std::string text = pal2gpl(palette, "Master of Orion 2 palette");
    writeFile(path, text.data(), text.size());
}

uint8_t** spriteRead(std::string path, uint32_t width, uint32_t height, uint32_t count)
{
    // Zero sizes are refused before the image is decoded.
    if (width == 0 || height == 0)
        throw std::runtime_error("sprite cells have to be at least 1x1 pixels");
    uint32_t sheetWidth = 0;
    uint32_t sheetHeight = 0;
    std::unique_ptr<uint8_t[]> sheet(imageRead(path, &sheetWidth, &sheetHeight));
    uint32_t columns = 0;
    uint32_t rows = 0;
    // The grid is the one spriteWrite lays out, so its sheets read back; pixels beyond the grid
    // are ignored.
    grid(count, &columns, &rows);
    const uint64_t neededWidth = uint64_t(columns) * width;
    const uint64_t neededHeight = uint64_t(rows) * height;
    // For example, 10 frames of 32x32 need a 3 by 4 grid, 96x128 pixels.
    if (sheetWidth < neededWidth || sheetHeight < neededHeight)
        throw std::runtime_error("sprite '" + path + "' is " + sizeText(sheetWidth, sheetHeight) + " pixels, but " +
                                 std::to_string(count) + " frames of " + sizeText(width, height) + " need " +
                                 sizeText(neededWidth, neededHeight));
    FrameSet frames;
    for (uint32_t k = 0; k < count; ++k) {
        frames.push_back(std::make_unique<uint8_t[]>(uint64_t(width) * height * 4));
        // The same cell offset as px2sprite, with the sheet's own width as the stride.
        const uint64_t cell = (uint64_t(k / columns) * height * sheetWidth + uint64_t(k % columns) * width) * 4;
        copyBlock(sheet.get() + cell, sheetWidth, frames.back().get(), width, width, height);
    }
    // The caller takes over the array and every frame; if anything above throws, the frames read
    // so far are freed by the FrameSet.
    return releaseFrames(frames);
}

uint8_t** spriteRead(std::vector<std::string>& paths, uint32_t* width, uint32_t* height)
{
    if (paths.empty())
        throw std::runtime_error("no image paths given");
    FrameSet frames;
    // Every image is measured against the first and the budget against all of them before its
    // pixels are decoded.
    const auto accept = [&](uint32_t imageWidth, uint32_t imageHeight) {
        // The first image sets the size; frames.size() is the index of the image being read, as it
        // is pushed only after decoding.
        if (!frames.empty() && (imageWidth != *width || imageHeight != *height))
            throw std::runtime_error("all images have to be of the same size");
        // The budget counts all images up to this one; the third 100x100 image is checked against
        // 30000 pixels.
        const uint64_t pixels = uint64_t(imageWidth) * imageHeight * (frames.size() + 1);
        ImageHeader::checkBudget(paths[frames.size()],
                                 QSize(static_cast<int>(imageWidth), static_cast<int>(imageHeight)), pixels);
    };
    for (const std::string& path : paths) {
        uint32_t imageWidth = 0;
        uint32_t imageHeight = 0;
        std::unique_ptr<uint8_t[]> frame(readImage(path, &imageWidth, &imageHeight, accept));
        frames.push_back(std::move(frame));
        *width = imageWidth;
        *height = imageHeight;
    }
    return releaseFrames(frames);
}

void spriteWrite(std::string path, uint8_t** frames, uint32_t width, uint32_t height, uint32_t count)
{
    uint32_t columns = 0;
    uint32_t rows = 0;
    grid(count, &columns, &rows);
    // Other formats need the whole sheet in memory; PNG is built row by row below.
    if (outputFormat(path, columns * width, rows * height) != "png") {
        uint32_t sheetWidth = 0;
        uint32_t sheetHeight = 0;
        std::unique_ptr<uint8_t[]> sheet(px2sprite(frames, width, height, count, &sheetWidth, &sheetHeight));
        imageWrite(path, sheet.get(), sheetWidth, sheetHeight);
        return;
    }
    // Each row of the sheet is put together from the frames when it is written.
    const uint64_t frameStride = uint64_t{width} * 4;
    // One sheet row is reused for every call, so the pointer returned is valid only until the next
    // row is asked for.
    std::vector<uint8_t> row(frameStride * columns);
    pngWrite(path, columns * width, rows * height, [&](uint32_t y) {
        for (uint32_t column = 0; column < columns; ++column) {
            // Sheet row y lies in grid row y/height and takes line y%height of each frame there;
            // cells past count are written as zeros.
            const uint64_t k = uint64_t{y / height} * columns + column;
            uint8_t* cell = row.data() + column * frameStride;
            if (k < count)
                std::memcpy(cell, frames[k] + (y % height) * frameStride, frameStride);
            else
                std::memset(cell, 0, frameStride);
        }
        return row.data();
    });
}

FrameSet adoptFrames(uint8_t** frames, uint32_t count)
{
    // The pointer array is freed at return, after each frame pointer has moved into a unique_ptr
    // in set; both must come from new[], as releaseFrames and the readers give them.
    std::unique_ptr<uint8_t*[]> array(frames);
    FrameSet set;
    set.reserve(count);
    for (uint32_t k = 0; k < count; ++k)
        set.emplace_back(frames[k]);
    return set;
}

uint8_t** releaseFrames(FrameSet& frames)
{
    // Inverse of adoptFrames: the caller owns the array and every frame, and the FrameSet is left
    // empty.
    auto* array = new uint8_t*[frames.size()];
    for (size_t k = 0; k < frames.size(); ++k)
        array[k] = frames[k].release();
    frames.clear();
    return array;
}

std::vector<uint8_t*> framePointers(const FrameSet& frames)
{
    // The pointers are borrowed; the FrameSet still owns the frames and must outlive them.
    std::vector<uint8_t*> pointers;
    for (const auto& frame : frames)
        pointers.push_back(frame.get());
    return pointers;
}

} // namespace tazek::Tool::Convert
