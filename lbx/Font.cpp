// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Font.h"

#include "lbx/Budget.h"
#include "lbx/ByteReader.h"
#include "lbx/Palette.h"
#include "lbx/Write.h"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>
#include <stdexcept>

// Layout, little-endian; f is a font (0 to 5), c a character (0 to 255):
//      0     4          25
//      4     4          50
//      8    52          not interpreted; bytes 15 to 51 are 0
//     60    54          zero bytes
//    114   249          bytes of value 8
//    363  1025          not interpreted
//   1388  6 × 2         height of font f at 1388 + 2f
//   1400     4          not interpreted
//   1404  8 × 2         horizontal spacings (signed): pixels added after every glyph of font f
//   1420  8 × 2         vertical spacings (signed): a line feed is height + spacing
//   1436  6 × 256       width of (f, c) at 1436 + 256f + c
//   2972  6 × 256 × 4   glyph offset of (f, c) at 2972 + 4 × (256f + c), counted from 9116;
//                       0 for c > 0 means the glyph shares the data of the character before
//   9116  rest          glyph data
//
// A glyph is height(f) rows from its offset; its length is known only by decoding them. In a row
// 0x00-0x7F is a pixel of that shade, 0x81-0xFF skips (b & 0x7F) transparent pixels, 0x80 ends it.
namespace tazek::Lbx {

namespace {

using Font = Content::Font;

const unsigned int fonts = Font::STYLES;
const unsigned int characters = Font::CHARACTERS;
const unsigned int glyphCount = Font::GLYPHS;
const unsigned int heightsAt = 1388;
const unsigned int horizontalAt = 1404;
const unsigned int verticalAt = 1420;
const unsigned int widthsAt = 1436;
const unsigned int offsetsAt = 2972;
const unsigned int headerSize = Font::HEADER;
const uint8_t rowEnd = 0x80;
const unsigned int longestSkip = 0x7F;

// The header ranges that Data::reserved holds, in order.
struct Range
{
    unsigned int begin;
    unsigned int end;
};
const Range reservedRanges[] = {{8, 15}, {52, 60}, {363, heightsAt}, {1400, horizontalAt}};

// A bright body over a dark shadow reads on light and dark backgrounds alike; shade 3 lies between
// them, and shades 4 to 7 run from the body towards it for the title style's gradients.
const std::array<uint8_t, 4> ramp[Font::COLOURS] = {
    {{248, 184, 56, 255}}, {{64, 24, 0, 255}},    {{164, 92, 16, 255}},  {{236, 160, 44, 255}},
    {{216, 136, 36, 255}}, {{196, 116, 28, 255}}, {{176, 100, 20, 255}}, {{40, 12, 0, 255}},
};

bool allBytesAre(const char* data, unsigned int begin, unsigned int end, uint8_t value)
{
    return std::all_of(data + begin, data + end, [value](char byte) { return static_cast<uint8_t>(byte) == value; });
}

void fillTo(Content::Write& write, const std::string& label, uint8_t value, unsigned int end, bool debug)
{
    while (write.size() < end)
        write.add1(label, value, debug);
}

std::string glyphName(unsigned int font, unsigned int character)
{
    std::ostringstream name;
    name << "font " << font << " - glyph " << std::setw(3) << character;
    return name.str();
}

std::string glyphWhere(unsigned int index)
{
    return "style " + std::to_string(index / characters) + ", character " + std::to_string(index % characters);
}

// Range `range` of Data::reserved, unchecked: the game's files leave these bytes undefined.
void addReserved(Content::Write& write, const Font::Data& data, unsigned int range, const std::string& label)
{
    unsigned int at = 0;
    for (unsigned int r = 0; r < range; ++r)
        at += reservedRanges[r].end - reservedRanges[r].begin;
    for (unsigned int i = reservedRanges[range].begin; i < reservedRanges[range].end; ++i)
        write.add1(label, data.reserved[at++], false);
}

// One row of shades without its trailing transparent pixels.
void encodeRow(Content::Write& write, const uint8_t* row, unsigned int width, unsigned int index)
{
    unsigned int last = width;
    while (last > 0 && row[last - 1] == 0)
        --last;
    unsigned int skip = 0;
    for (unsigned int x = 0; x < last; ++x) {
        if (row[x] == 0) {
            ++skip;
            continue;
        }
        for (; skip > 0; skip -= std::min(skip, longestSkip))
            write.add1("skip", static_cast<uint8_t>(rowEnd + std::min(skip, longestSkip)));
        if (row[x] > Font::MAX_SHADE)
            throw std::runtime_error("shade " + std::to_string(row[x]) + " of " + glyphWhere(index) + " is above " +
                                     std::to_string(Font::MAX_SHADE));
        write.add1("shade", row[x]);
    }
    write.add1("row end", rowEnd);
}

void encodeGlyph(Content::Write& write, const Font::Data& data, unsigned int index)
{
    const unsigned int width = data.widths[index];
    const unsigned int height = data.heights[index / characters];
    const std::vector<uint8_t>& shades = data.shades[index];
    if (!shades.empty() && shades.size() != width * height)
        throw std::runtime_error(glyphWhere(index) + " has " + std::to_string(shades.size()) + " shades, not " +
                                 std::to_string(width) + " x " + std::to_string(height));
    const std::vector<uint8_t> blank(width);
    for (unsigned int y = 0; y < height; ++y)
        encodeRow(write, shades.empty() ? blank.data() : shades.data() + y * width, width, index);
}

uint8_t rampShade(const uint8_t* pixel, unsigned int index)
{
    for (unsigned int shade = 1; shade <= Font::COLOURS; ++shade)
        if (std::equal(pixel, pixel + 3, Font::rampColour(shade).begin()))
            return static_cast<uint8_t>(shade);
    throw std::runtime_error(glyphWhere(index) + " has a colour that is no shade of the built-in ramp");
}

// The first glyph with data may sit at 0 only as a character 0, which reads 0 literally; anywhere
// else one padding byte in front keeps a 0 from meaning "as the character before".
unsigned int padding(const Font::Data& data)
{
    unsigned int first = 0;
    while (first < glyphCount && !data.hasData[first])
        ++first;
    return first < glyphCount && first % characters != 0 ? 1 : 0;
}

// Appends glyph `index` to its writer, refusing glyph data beyond what the game reads.
void addGlyph(std::vector<Content::Write>& glyphWrites, const Font::Data& data, unsigned int index, uint64_t& total)
{
    encodeGlyph(glyphWrites[index], data, index);
    total += glyphWrites[index].size();
    if (total > Font::MAX_DATA)
        throw std::runtime_error("glyph data passes the game's limit of " + std::to_string(Font::MAX_DATA) +
                                 " bytes at " + glyphWhere(index));
}

// Stored offsets, counted from the glyph data: each glyph with data at its start, the others at its end.
std::vector<uint32_t> storedOffsets(const std::vector<Content::Write>& glyphs, const Font::Data& data)
{
    uint32_t at = padding(data);
    std::vector<uint32_t> offsets(glyphCount);
    for (unsigned int k = 0; k < glyphCount; ++k) {
        offsets[k] = at;
        at += glyphs[k].size();
    }
    for (unsigned int k = 0; k < glyphCount; ++k)
        if (!data.hasData[k])
            offsets[k] = at;
    return offsets;
}

} // namespace

Content::Font::Font(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    if (size < headerSize)
        return;
    if (read4(0) != 25 || read4(4) != 50)
        return;
    if (!allBytesAre(data, 15, 52, 0) || !allBytesAre(data, 60, 114, 0) || !allBytesAre(data, 114, 363, 8))
        return;
    valid_ = true;
    // Resolved once, as a stored 0 may stand for the offset of any character before it.
    offsets_.resize(glyphCount);
    for (unsigned int k = 0; k < glyphCount; ++k) {
        const uint32_t stored = read4(offsetsAt + 4 * k);
        offsets_[k] = stored != 0 || k % characters == 0
                          ? static_cast<uint32_t>(std::min<uint64_t>(uint64_t{stored} + headerSize, UINT32_MAX))
                          : offsets_[k - 1];
    }
}

std::string Content::Font::info()
{
    return "";
}

void Content::Font::checkFont(unsigned int font) const
{
    if (font >= fonts)
        throw std::runtime_error("invalid font " + std::to_string(font) + " for " + name_ + " (fonts are 0 to 5)");
}

void Content::Font::checkCharacter(unsigned int character, unsigned int last) const
{
    if (character > last)
        throw std::runtime_error("invalid character " + std::to_string(character) + " for " + name_ +
                                 " (characters are 0 to " + std::to_string(last) + ")");
}

void Content::Font::checkSpacing(unsigned int index) const
{
    if (index >= SPACINGS)
        throw std::runtime_error("invalid spacing " + std::to_string(index) + " for " + name_ +
                                 " (spacings are 0 to 7)");
}

uint16_t Content::Font::height(unsigned int font) const
{
    checkFont(font);
    return read2(heightsAt + 2 * font);
}

uint8_t Content::Font::width(unsigned int font, unsigned int character) const
{
    checkFont(font);
    checkCharacter(character, characters - 1);
    return read1(widthsAt + characters * font + character);
}

int16_t Content::Font::horizontalSpacing(unsigned int index) const
{
    checkSpacing(index);
    return static_cast<int16_t>(read2(horizontalAt + 2 * index));
}

int16_t Content::Font::verticalSpacing(unsigned int index) const
{
    checkSpacing(index);
    return static_cast<int16_t>(read2(verticalAt + 2 * index));
}

uint32_t Content::Font::offset(unsigned int font, unsigned int character) const
{
    checkFont(font);
    checkCharacter(character, characters);
    // Character 256 is character 0 of the next font, and after the last font the end of the entry.
    if (font == fonts - 1 && character == characters)
        return size_;
    // Character 0 of the next font counts as a character of this one: a stored 0 is the one before.
    const unsigned int k = characters * font + character;
    if (character == characters && read4(offsetsAt + 4 * k) == 0)
        return offsets_[k - 1];
    return offsets_[k];
}

bool Content::Font::hasData(unsigned int font, unsigned int character) const
{
    checkCharacter(character, characters - 1);
    return offset(font, character) != size_;
}

std::vector<uint8_t> Content::Font::decodeGlyph(unsigned int font, unsigned int character, unsigned int* length) const
{
    const unsigned int width = this->width(font, character);
    const unsigned int height = this->height(font);
    const uint32_t start = offset(font, character);
    if (length)
        *length = 0;
    if (start == size_)
        return std::vector<uint8_t>(size_t{width} * height);
    const std::string where = name_ + ": " + glyphWhere(characters * font + character);
    if (start > size_)
        throw std::runtime_error(where + " starts at " + std::to_string(start) + ", past the end of the entry");
    // Every row takes a byte at least: a glyph too tall for the bytes left is refused before its shades are made.
    if (size_ - start < height)
        throw std::runtime_error(where + " runs past the end of the entry in row " + std::to_string(size_ - start));
    std::vector<uint8_t> shades(size_t{width} * height);
    ByteReader reader(data_, size_, start);
    for (unsigned int y = 0; y < height; ++y) {
        unsigned int x = 0;
        for (uint8_t byte = reader.read1(); byte != rowEnd; byte = reader.read1()) {
            if (!reader.good())
                throw std::runtime_error(where + " runs past the end of the entry in row " + std::to_string(y));
            if (byte > rowEnd) {
                x += byte & longestSkip;
                continue;
            }
            // Pixels beyond the width are stored but never drawn.
            if (x < width)
                shades[size_t{y} * width + x] = byte;
            ++x;
        }
    }
    if (length)
        *length = static_cast<unsigned int>(reader.position() - start);
    return shades;
}

uint8_t* Content::Font::shades(unsigned int font, unsigned int character) const
{
    std::vector<uint8_t> shades = decodeGlyph(font, character, nullptr);
    auto* buffer = new uint8_t[shades.size()];
    std::copy(shades.begin(), shades.end(), buffer);
    return buffer;
}

std::array<uint8_t, 4> Content::Font::rampColour(unsigned int shade)
{
    return ramp[std::min(std::max(shade, 1u), COLOURS) - 1];
}

std::array<uint8_t, 4> Content::Font::colourOf(uint8_t shade) const
{
    if (!palette_)
        return rampColour(shade);
    const uint8_t index = shade <= COLOURS ? colours_[shade - 1] : shade;
    const uint8_t* colour = palette_ + 4 * index;
    return {colour[0], colour[1], colour[2], 255};
}

uint8_t* Content::Font::glyph(unsigned int font, unsigned int character) const
{
    Budget::checkPixels(glyphName(font, character) + " of " + name_, width(font, character) * height(font));
    std::vector<uint8_t> shades = decodeGlyph(font, character, nullptr);
    std::unique_ptr<uint8_t[]> image(new uint8_t[shades.size() * 4]());
    for (size_t i = 0; i < shades.size(); ++i)
        if (shades[i] != 0) {
            const std::array<uint8_t, 4> colour = colourOf(shades[i]);
            std::copy(colour.begin(), colour.end(), image.get() + 4 * i);
        }
    return image.release();
}

void Content::Font::setPalette(uint8_t* palette)
{
    palette_ = palette;
}

void Content::Font::setColours(const uint8_t* colours)
{
    for (unsigned int i = 0; i < COLOURS; ++i)
        colours_[i] = colours ? colours[i] : static_cast<uint8_t>(i + 1);
}

Content::Font::Data Content::Font::header() const
{
    Data data;
    for (unsigned int f = 0; f < fonts; ++f)
        data.heights[f] = height(f);
    for (unsigned int i = 0; i < SPACINGS; ++i) {
        data.horizontalSpacings[i] = horizontalSpacing(i);
        data.verticalSpacings[i] = verticalSpacing(i);
    }
    for (unsigned int k = 0; k < glyphCount; ++k) {
        data.widths[k] = width(k / characters, k % characters);
        data.hasData[k] = hasData(k / characters, k % characters);
    }
    unsigned int at = 0;
    for (const Range& range : reservedRanges)
        for (unsigned int i = range.begin; i < range.end; ++i)
            data.reserved[at++] = read1(i);
    return data;
}

Content::Font::Data Content::Font::decode() const
{
    Data data = header();
    // A row takes at least a byte, so an entry's data describes at most this many pixels unless
    // glyphs share rows; that many shared ones are no font the game could hold.
    const uint64_t budget = uint64_t{255} * size_;
    uint64_t pixels = 0;
    for (unsigned int k = 0; k < glyphCount; ++k)
        if (data.hasData[k])
            pixels += uint64_t{data.widths[k]} * data.heights[k / characters];
    if (pixels > budget)
        throw std::runtime_error(name_ + ": its glyphs would take " + std::to_string(pixels) +
                                 " pixels, more than its " + std::to_string(size_) + " bytes can describe");
    for (unsigned int k = 0; k < glyphCount; ++k)
        if (data.hasData[k])
            data.shades[k] = decodeGlyph(k / characters, k % characters, nullptr);
    return data;
}

int Content::Font::textWidth(unsigned int font, const std::string& text) const
{
    const int spacing = horizontalSpacing(font);
    int widest = 0;
    int line = 0;
    for (char byte : text) {
        const auto character = static_cast<uint8_t>(byte);
        if (byte == '\n')
            line = 0;
        else if (character >= ' ')
            line += width(font, character) + spacing;
        widest = std::max(widest, line);
    }
    return widest;
}

uint8_t* Content::Font::render(unsigned int font, const std::string& text, uint32_t* width, uint32_t* height) const
{
    const int lineHeight = std::max(0, this->height(font) + verticalSpacing(font));
    const auto lines = static_cast<unsigned int>(std::count(text.begin(), text.end(), '\n'));
    *width = static_cast<uint32_t>(textWidth(font, text));
    *height = this->height(font) == 0 ? 0 : static_cast<uint32_t>(lines * lineHeight + this->height(font));
    if (*width == 0 || *height == 0)
        return nullptr;
    std::unique_ptr<uint8_t[]> image(new uint8_t[size_t{*width} * *height * 4]());
    int x = 0;
    int y = 0;
    for (char byte : text) {
        const auto character = static_cast<uint8_t>(byte);
        if (byte == '\n') {
            x = 0;
            y += lineHeight;
        }
        if (character < ' ')
            continue;
        draw(font, character, x, y, image.get(), *width, *height);
        x += this->width(font, character) + horizontalSpacing(font);
    }
    return image.release();
}

void Content::Font::draw(unsigned int font, unsigned int character, int left, int top, uint8_t* image, uint32_t width,
                         uint32_t height) const
{
    const int glyphWidth = this->width(font, character);
    const int glyphHeight = this->height(font);
    const std::unique_ptr<uint8_t[]> glyph(this->glyph(font, character));
    for (int y = 0; y < glyphHeight; ++y)
        for (int x = 0; x < glyphWidth; ++x) {
            const uint8_t* pixel = glyph.get() + 4 * (size_t(y) * glyphWidth + x);
            const int64_t px = int64_t{left} + x;
            const int64_t py = int64_t{top} + y;
            if (pixel[3] != 0 && px >= 0 && py >= 0 && px < width && py < height)
                std::copy(pixel, pixel + 4, image + 4 * (py * width + px));
        }
}

Content::Font::Data Content::Font::fromImages(const uint8_t* palette, const uint16_t* heights, const uint8_t* widths,
                                              const uint8_t* const* glyphs)
{
    Data data;
    std::copy(heights, heights + fonts, data.heights.begin());
    std::copy(widths, widths + glyphCount, data.widths.begin());
    const std::unique_ptr<Palette::Lookup> lookup(palette ? new Palette::Lookup(palette, 1) : nullptr);
    for (unsigned int k = 0; glyphs && k < glyphCount; ++k) {
        data.hasData[k] = glyphs[k] != nullptr;
        if (!glyphs[k])
            continue;
        std::vector<uint8_t>& shades = data.shades[k];
        shades.resize(size_t{data.widths[k]} * data.heights[k / characters]);
        for (size_t i = 0; i < shades.size(); ++i) {
            const uint8_t* pixel = glyphs[k] + 4 * i;
            if (pixel[3] != 0)
                shades[i] = lookup ? lookup->find(pixel) : rampShade(pixel, k);
        }
    }
    return data;
}

Content* Content::Font::create(const uint8_t* palette, const uint16_t* heights, const uint8_t* widths,
                               const uint8_t* const* glyphs)
{
    return create(fromImages(palette, heights, widths, glyphs));
}

Content* Content::Font::create(const Data& data)
{
    Write write;
    std::vector<Write> glyphWrites(glyphCount);
    encode(write, glyphWrites, data);
    return genContent(write, FONT);
}

Content* Content::Font::createDebug(Content* content)
{
    const Font* font = content->font();
    Data data = font->header();
    std::vector<Write> glyphWrites(glyphCount);
    uint64_t total = padding(data);
    // One glyph at a time: glyphs may share their rows, so all of them at once could take far more
    // memory than the entry justifies.
    for (unsigned int k = 0; k < glyphCount; ++k) {
        if (!data.hasData[k])
            continue;
        unsigned int length = 0;
        data.shades[k] = font->decodeGlyph(k / characters, k % characters, &length);
        glyphWrites[k].setDebug(glyphName(k / characters, k % characters),
                                content->data() + font->offset(k / characters, k % characters), length);
        addGlyph(glyphWrites, data, k, total);
        data.shades[k] = std::vector<uint8_t>();
    }
    Write write;
    write.setDebug("font", content->data(), content->size());
    writeEntry(write, glyphWrites, data);
    return genContent(write, FONT);
}

void Content::Font::create(Write& write, std::vector<Write>& frameWrites, const uint8_t* palette,
                           const uint16_t* heights, const uint8_t* widths, const uint8_t* const* glyphs)
{
    encode(write, frameWrites, fromImages(palette, heights, widths, glyphs));
}

void Content::Font::encode(Write& write, std::vector<Write>& glyphWrites, const Data& data)
{
    uint64_t total = padding(data);
    for (unsigned int k = 0; k < glyphCount; ++k)
        if (data.hasData[k])
            addGlyph(glyphWrites, data, k, total);
    writeEntry(write, glyphWrites, data);
}

void Content::Font::writeEntry(Write& write, std::vector<Write>& glyphWrites, const Data& data)
{
    const std::vector<uint32_t> offsets = storedOffsets(glyphWrites, data);
    write.add4("start 25", 25);
    write.add4("start 50", 50);
    addReserved(write, data, 0, "start fill ?");
    fillTo(write, "start fill 0", 0, 52, true);
    addReserved(write, data, 1, "start fill ?");
    fillTo(write, "start fill 0", 0, 114, true);
    fillTo(write, "start fill 8", 8, 363, true);
    addReserved(write, data, 2, "second fill ?");
    for (uint16_t height : data.heights)
        write.add2("height", height);
    addReserved(write, data, 3, "third fill ?");
    for (int16_t spacing : data.horizontalSpacings)
        write.add2("horizontal spacing", static_cast<uint16_t>(spacing));
    for (int16_t spacing : data.verticalSpacings)
        write.add2("vertical spacing", static_cast<uint16_t>(spacing));
    for (uint8_t width : data.widths)
        write.add1("width", width);
    for (uint32_t offset : offsets)
        write.add4("offset", offset);
    if (padding(data))
        write.add1("padding", rowEnd, false);
    for (Write& glyph : glyphWrites)
        write.add(glyph);
}

} // namespace tazek::Lbx
