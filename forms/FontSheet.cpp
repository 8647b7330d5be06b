// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/FontSheet.h"

#include "forms/ImageHeader.h"
#include "lbx/Write.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace tazek::Tool::FontSheet {

namespace {

using Font = Lbx::Content::Font;

// Far above any font the game draws, and below what an image library refuses.
constexpr uint64_t MAX_PIXELS = 64u << 20;

// Widths are stored style after style, Font::CHARACTERS per style, so this scans only this style's
// block. The result is the widest of them, but at least 1, so a style whose widths are all 0 still
// gets cells one pixel wide. Widths 3, 7 and 5 give 7.
unsigned int cellWidth(const Font::Data& data, unsigned int style)
{
    const auto first = data.widths.begin() + Font::CHARACTERS * style;
    return std::max(1u, static_cast<unsigned int>(*std::max_element(first, first + Font::CHARACTERS)));
}

// Names the character in error messages.
std::string where(unsigned int style, unsigned int character)
{
    return "style " + std::to_string(style) + ", character " + std::to_string(character);
}

// The pixel values of the sheet at `path`: indices as stored, or the colours of colours() mapped back.
QImage indices(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    // The header is checked against the pixel budget before read() allocates anything.
    ImageHeader::checked(reader, path);
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("could not read image '" + path + "' (" + reader.errorString().toStdString() + ")");
    // An indexed image's pixel values are taken as they are and its colour table is ignored, so an
    // editor's palette changes do no harm.
    if (image.format() == QImage::Format_Indexed8)
        return image;
    QHash<QRgb, int> index;
    const QVector<QRgb> table = colours();
    // The loop runs down to 1 and insert() replaces, so where two indices share a colour the
    // lowest one wins. Index 0 is left out because transparency is decided by alpha instead.
    for (int i = table.size() - 1; i > 0; --i)
        index.insert(table[i], i);
    // Converting to ARGB32 means pixel() always carries alpha, whatever the file's own format.
    image = image.convertToFormat(QImage::Format_ARGB32);
    QImage result(image.size(), QImage::Format_Indexed8);
    result.setColorTable(table);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb colour = image.pixel(x, y);
            // Any fully transparent pixel becomes 0 whatever its RGB. Every table entry is opaque,
            // so a half-transparent pixel never matches and is refused.
            if (qAlpha(colour) != 0 && !index.contains(colour))
                throw std::runtime_error("sheet '" + path + "' has a colour at " + std::to_string(x) + "," +
                                         std::to_string(y) + " that is no shade of the sheet's colours");
            result.setPixel(x, y, qAlpha(colour) == 0 ? 0 : static_cast<uint>(index.value(colour)));
        }
    return result;
}

} // namespace

QVector<QRgb> colours()
{
    QVector<QRgb> table(256);
    // Index 0 is the background that cells are filled with.
    table[0] = qRgba(0, 0, 0, 0);
    for (int i = 1; i < 256; ++i) {
        const std::array<uint8_t, 4> ramp = Font::rampColour(static_cast<unsigned int>(i));
        // The colours above the ramp differ in green and blue by index, so each stays distinct
        // from its neighbours. Index 200, for example, is (255, 200, 55).
        table[i] = i <= static_cast<int>(Font::COLOURS) ? qRgb(ramp[0], ramp[1], ramp[2]) : qRgb(255, i, 255 - i);
    }
    return table;
}

QImage image(const Font::Data& data, unsigned int style)
{
    const unsigned int width = cellWidth(data, style);
    const unsigned int height = std::max(1u, static_cast<unsigned int>(data.heights[style]));
    // The product is taken in 64 bits, so a huge width or height cannot wrap before the
    // comparison. A cell of 20 by 30 gives 320x480, or 153600 pixels.
    if (uint64_t{width} * COLUMNS * height * ROWS > MAX_PIXELS)
        throw std::runtime_error("style " + std::to_string(style) + " needs a sheet of " +
                                 std::to_string(width * COLUMNS) + "x" + std::to_string(height * ROWS) +
                                 " pixels, more than " + std::to_string(MAX_PIXELS));
    QImage sheet(static_cast<int>(width * COLUMNS), static_cast<int>(height * ROWS), QImage::Format_Indexed8);
    sheet.setColorTable(colours());
    // Unused cell space and skipped glyphs stay at index 0.
    sheet.fill(0);
    for (unsigned int c = 0; c < Font::CHARACTERS; ++c) {
        const unsigned int k = Font::CHARACTERS * style + c;
        const std::vector<uint8_t>& shades = data.shades[k];
        // A glyph whose shade count does not match its width times the style height is left blank.
        // This includes a character with an empty shade vector and a nonzero width.
        if (shades.size() != size_t{data.widths[k]} * data.heights[style])
            continue;
        for (unsigned int i = 0; i < shades.size(); ++i) {
            // Take character 37 with cells 8 by 10 and a glyph 4 wide. It sits in column 5, row 2,
            // at origin (40, 20). Shade 11 lands at (43, 22).
            const unsigned int x = c % COLUMNS * width + i % data.widths[k];
            const unsigned int y = c / COLUMNS * height + i / data.widths[k];
            sheet.setPixel(static_cast<int>(x), static_cast<int>(y), shades[i]);
        }
    }
    return sheet;
}

void write(const std::string& path, const Font::Data& data, unsigned int style)
{
    write(path, image(data, style));
}

void write(const std::string& path, const QImage& sheet)
{
    // The PNG is encoded in memory first, so the file is written only once encoding has succeeded.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Lbx::Content::Write::write takes an unsigned int length, so larger output is refused.
    if (!writer.write(sheet) || static_cast<uint64_t>(bytes.size()) > UINT_MAX)
        throw std::runtime_error("could not write to '" + path + "'");
    try {
        Lbx::Content::Write::write(path, bytes.data(), static_cast<unsigned int>(bytes.size()));
    } catch (const std::runtime_error&) {
        // The lower-level error is replaced by one that names the path.
        throw std::runtime_error("could not write to '" + path + "'");
    }
}

void read(const std::string& path, Font::Data& data, unsigned int style)
{
    const QImage sheet = indices(path);
    // The cell size comes from the sheet size. A width of 130 gives 8 with 2 pixels over, and is
    // refused.
    const auto width = static_cast<unsigned int>(sheet.width()) / COLUMNS;
    const auto height = static_cast<unsigned int>(sheet.height()) / ROWS;
    if (width * COLUMNS != static_cast<unsigned int>(sheet.width()) ||
        height * ROWS != static_cast<unsigned int>(sheet.height()))
        throw std::runtime_error("sheet '" + path + "' is " + std::to_string(sheet.width()) + "x" +
                                 std::to_string(sheet.height()) + " pixels, not 16 by 16 cells");
    for (unsigned int c = 0; c < Font::CHARACTERS; ++c) {
        const unsigned int k = Font::CHARACTERS * style + c;
        const unsigned int glyphWidth = data.widths[k];
        const unsigned int glyphHeight = data.heights[style];
        // A glyph larger than its cell is refused before any shades are touched.
        if (glyphWidth > width || glyphHeight > height)
            throw std::runtime_error(where(style, c) + " is " + std::to_string(glyphWidth) + "x" +
                                     std::to_string(glyphHeight) + " pixels, larger than the cells of sheet '" + path +
                                     "' (" + std::to_string(width) + "x" + std::to_string(height) + ")");
        std::vector<uint8_t>& shades = data.shades[k];
        // Every character's shades are reset to zeros of its glyph size, including characters
        // without data.
        shades.assign(size_t{glyphWidth} * glyphHeight, 0);
        // The whole cell is scanned, not just the glyph, so stray pixels outside the glyph are
        // caught.
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x) {
                const auto value = static_cast<unsigned int>(sheet.pixelIndex(
                    static_cast<int>(c % COLUMNS * width + x), static_cast<int>(c / COLUMNS * height + y)));
                // 0 is the background, so it is skipped before the checks; empty cell space and
                // glyph space both pass.
                if (value == 0)
                    continue;
                if (x >= glyphWidth || y >= glyphHeight)
                    throw std::runtime_error("sheet '" + path + "' has pixels outside " + where(style, c) + " (" +
                                             std::to_string(glyphWidth) + "x" + std::to_string(glyphHeight) + ")");
                if (!data.hasData[k])
                    throw std::runtime_error("sheet '" + path + "' has pixels for " + where(style, c) +
                                             ", which has no data");
                // Values above Font::MAX_SHADE cannot be stored as shades.
                if (value > Font::MAX_SHADE)
                    throw std::runtime_error("sheet '" + path + "' has the value " + std::to_string(value) + " in " +
                                             where(style, c) + ", above the largest shade 127");
                shades[size_t{y} * glyphWidth + x] = static_cast<uint8_t>(value);
            }
    }
}

} // namespace tazek::Tool::FontSheet
