#include "lbx/Font.h"

#include "lbx/Budget.h"
#include "lbx/Write.h"

#include <algorithm>
#include <iomanip>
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
//   1400    36          not interpreted
//   1436  6 × 256       width of (f, c) at 1436 + 256f + c
//   2972  6 × 256 × 4   glyph offset of (f, c) at 2972 + 4 × (256f + c), counted from 9116;
//                       0 for c > 0 means the glyph shares the data of the character before
//   9116  rest          glyph data
namespace tazek::Lbx {

namespace {

const unsigned int fonts = 6;
const unsigned int characters = 256;
const unsigned int glyphCount = fonts * characters;
const unsigned int heightsAt = 1388;
const unsigned int widthsAt = 1436;
const unsigned int offsetsAt = 2972;
const unsigned int headerSize = 9116;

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

uint32_t Content::Font::offset(unsigned int font, unsigned int character) const
{
    checkFont(font);
    checkCharacter(character, characters);
    // Character 256 is character 0 of the next font, and after the last font the end of the entry.
    if (font == fonts - 1 && character == characters)
        return size_;
    for (;; --character) {
        uint32_t stored = read4(offsetsAt + 4 * (characters * font + character));
        if (stored != 0 || character == 0)
            return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{stored} + headerSize, UINT32_MAX));
    }
}

uint8_t* Content::Font::glyph(unsigned int font, unsigned int character) const
{
    const unsigned int pixels = width(font, character) * height(font);
    Budget::checkPixels(glyphName(font, character) + " of " + name_, pixels);
    return new uint8_t[pixels * 4u]();
}

void Content::Font::setPalette(uint8_t* palette)
{
    palette_ = palette;
}

Content* Content::Font::create(const uint8_t* palette, const uint16_t* heights, const uint8_t* widths,
                               const uint8_t* const* glyphs)
{
    Write write;
    std::vector<Write> glyphWrites(glyphCount);
    create(write, glyphWrites, palette, heights, widths, glyphs);
    return genContent(write, FONT);
}

Content* Content::Font::createDebug(Content* content)
{
    const Font* font = content->font();
    const unsigned int size = content->size();
    std::vector<Write> glyphWrites(glyphCount);
    for (unsigned int f = 0; f < fonts; ++f) {
        for (unsigned int c = 0; c < characters; ++c) {
            // Stored offsets may point anywhere: compare only with bytes inside the entry.
            unsigned int begin = std::min(font->offset(f, c), size);
            unsigned int end = std::min(font->offset(f, c + 1), size);
            glyphWrites[characters * f + c].setDebug(glyphName(f, c), content->data() + begin,
                                                     end > begin ? end - begin : 0);
        }
    }
    Write write;
    write.setDebug("font", content->data(), size);
    // The encoder writes every offset as 0 unchecked; one pointing past the entry's end would
    // leave the re-created font different from the entry without a word.
    for (unsigned int k = 0; k < glyphCount; ++k) {
        const uint32_t stored = font->read4(offsetsAt + 4 * k);
        if (stored != 0 && uint64_t{stored} + headerSize > size)
            write.debugAdd(glyphName(k / characters, k % characters) + " offset", size,
                           static_cast<unsigned int>(std::min<uint64_t>(uint64_t{stored} + headerSize, UINT32_MAX)));
    }

    std::vector<uint16_t> heights(fonts);
    std::vector<uint8_t> widths(glyphCount);
    for (unsigned int f = 0; f < fonts; ++f) {
        heights[f] = font->height(f);
        for (unsigned int c = 0; c < characters; ++c)
            widths[characters * f + c] = font->width(f, c);
    }
    // The encoder draws no glyph pixels, so it gets neither a palette nor glyph images: blank
    // images of tall, wide characters would take gigabytes for nothing.
    create(write, glyphWrites, nullptr, heights.data(), widths.data(), nullptr);
    return genContent(write, FONT);
}

void Content::Font::create(Write& write, std::vector<Write>& frameWrites, const uint8_t* /*palette*/,
                           const uint16_t* heights, const uint8_t* widths, const uint8_t* const* /*glyphs*/)
{
    write.add4("start 25", 25);
    write.add4("start 50", 50);
    fillTo(write, "start fill ?", 0, 60, false);
    fillTo(write, "start fill 0", 0, 114, true);
    fillTo(write, "start fill 8", 8, 363, true);
    fillTo(write, "second fill ?", 0, heightsAt, false);
    for (unsigned int f = 0; f < fonts; ++f)
        write.add2("height", heights[f]);
    fillTo(write, "third fill ?", 0, widthsAt, false);
    for (unsigned int k = 0; k < glyphCount; ++k)
        write.add1("width", widths[k]);
    while (write.size() < headerSize)
        write.add4("offsets", 0, false);
    for (Write& glyph : frameWrites)
        write.add(glyph);
}

} // namespace tazek::Lbx
