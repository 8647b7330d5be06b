// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Font.h"

#include "lbx/Budget.h"
#include "lbx/ByteReader.h"
#include "lbx/Palette.h"
#include "lbx/Write.h"

#include <algorithm>
#include <iomanip>
#include <map>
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

using Bytes = std::vector<uint8_t>;

// One row of shades without its trailing transparent pixels.
void encodeRow(Bytes& bytes, const uint8_t* row, unsigned int width, unsigned int index)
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
            bytes.push_back(static_cast<uint8_t>(rowEnd + std::min(skip, longestSkip)));
        if (row[x] > Font::MAX_SHADE)
            throw std::runtime_error("shade " + std::to_string(row[x]) + " of " + glyphWhere(index) + " is above " +
                                     std::to_string(Font::MAX_SHADE));
        bytes.push_back(row[x]);
    }
    bytes.push_back(rowEnd);
}

// The glyph's shades, all transparent when it has none.
Bytes shadesOf(const Font::Data& data, unsigned int index)
{
    const size_t size = size_t{data.widths[index]} * data.heights[index / characters];
    const Bytes& shades = data.shades[index];
    if (!shades.empty() && shades.size() != size)
        throw std::runtime_error(glyphWhere(index) + " has " + std::to_string(shades.size()) + " shades, not " +
                                 std::to_string(data.widths[index]) + " x " +
                                 std::to_string(data.heights[index / characters]));
    return shades.empty() ? Bytes(size) : shades;
}

Bytes encodeGlyph(const Font::Data& data, unsigned int index)
{
    const unsigned int width = data.widths[index];
    const Bytes shades = shadesOf(data, index);
    Bytes bytes;
    for (unsigned int y = 0; y < data.heights[index / characters]; ++y)
        encodeRow(bytes, shades.data() + size_t{y} * width, width, index);
    return bytes;
}

struct Rows
{
    Bytes shades;
    size_t length = 0;
    // The row that ran past the end, or the height when none did.
    unsigned int row = 0;
};

// `height` rows of `width` shades coded from `start`; the rows stop where the bytes end.
Rows decodeRows(const char* data, size_t size, size_t start, unsigned int width, unsigned int height)
{
    Rows rows;
    // Every row takes a byte at least: a glyph too tall for the bytes left is refused before its shades are made.
    if (start > size || size - start < height)
        return rows;
    rows.shades.assign(size_t{width} * height, 0);
    ByteReader reader(data, size, start);
    for (; rows.row < height; ++rows.row) {
        unsigned int x = 0;
        for (uint8_t byte = reader.read1(); reader.good() && byte != rowEnd; byte = reader.read1()) {
            if (byte > rowEnd) {
                x += byte & longestSkip;
                continue;
            }
            // Pixels beyond the width are stored but never drawn.
            if (x < width)
                rows.shades[size_t{rows.row} * width + x] = byte;
            ++x;
        }
        if (!reader.good())
            return rows;
    }
    rows.length = reader.position() - start;
    return rows;
}

// Whether `bytes` show the glyph's shades at its width and height.
bool shows(const Bytes& bytes, const Font::Data& data, unsigned int index)
{
    const unsigned int height = data.heights[index / characters];
    const Rows rows =
        decodeRows(reinterpret_cast<const char*>(bytes.data()), bytes.size(), 0, data.widths[index], height);
    return rows.row == height && rows.shades == shadesOf(data, index);
}

uint8_t rampShade(const uint8_t* pixel, unsigned int index)
{
    for (unsigned int shade = 1; shade <= Font::COLOURS; ++shade)
        if (std::equal(pixel, pixel + 3, Font::rampColour(shade).begin()))
            return static_cast<uint8_t>(shade);
    throw std::runtime_error(glyphWhere(index) + " has a colour that is no shade of the built-in ramp");
}

// The glyph data in order: the glyphs that hold data of their own, each once.
struct Layout
{
    std::vector<unsigned int> order;
    // Per glyph with data, the glyph whose bytes it points at.
    std::vector<int> block = std::vector<int>(glyphCount, -1);
    std::vector<Bytes> bytes = std::vector<Bytes>(glyphCount);
    std::vector<uint32_t> offsets = std::vector<uint32_t>(glyphCount);
    uint32_t total = 0;
};

// What glyph `index` stores: its kept bytes while they show its shades, else its shades coded.
Bytes storedBytes(const Font::Data& data, unsigned int index)
{
    const Bytes& stored = data.stored[index];
    return !stored.empty() && shows(stored, data, index) ? stored : encodeGlyph(data, index);
}

// Which glyph's bytes each glyph with data points at, and the order of those bytes.
Layout blocks(const Font::Data& data)
{
    Layout layout;
    for (unsigned int k = 0; k < glyphCount; ++k)
        if (data.hasData[k] && data.shares[k] < 0)
            layout.bytes[k] = storedBytes(data, k);
    for (unsigned int k = 0; k < glyphCount; ++k) {
        if (!data.hasData[k])
            continue;
        const int owner = data.shares[k];
        const bool shared = owner >= 0 && owner < static_cast<int>(glyphCount) && data.hasData[owner] &&
                            data.shares[owner] < 0 && shows(layout.bytes[owner], data, k);
        if (!shared && layout.bytes[k].empty())
            layout.bytes[k] = storedBytes(data, k);
        layout.block[k] = shared ? owner : static_cast<int>(k);
    }
    // In the order of their first glyph; identical bytes once, unless kept apart.
    std::map<Bytes, unsigned int> seen;
    std::vector<bool> placed(glyphCount);
    for (unsigned int k = 0; k < glyphCount; ++k) {
        const int owner = layout.block[k];
        if (owner < 0 || placed[owner])
            continue;
        placed[owner] = true;
        const auto same = seen.find(layout.bytes[owner]);
        if (same != seen.end() && !data.apart[owner]) {
            for (int& block : layout.block)
                block = block == owner ? static_cast<int>(same->second) : block;
            continue;
        }
        seen.emplace(layout.bytes[owner], owner);
        layout.order.push_back(static_cast<unsigned int>(owner));
    }
    return layout;
}

// Offsets from the glyph data for `leading` bytes in front: each glyph with data at its bytes, the
// others where the next style's data starts.
void place(Layout& layout, size_t leading)
{
    std::vector<uint32_t> start(glyphCount);
    auto at = static_cast<uint32_t>(leading);
    for (const unsigned int owner : layout.order) {
        start[owner] = at;
        at += static_cast<uint32_t>(layout.bytes[owner].size());
    }
    layout.total = at;
    uint32_t next = at;
    for (unsigned int k = glyphCount; k-- > 0;) {
        if (k % characters == characters - 1 && k + 1 < glyphCount)
            next = layout.offsets[k + 1];
        layout.offsets[k] = layout.block[k] >= 0 ? start[layout.block[k]] : next;
    }
}

// A stored 0 means "as the character before" for any but character 0: a glyph at 0 whose
// character before lies elsewhere needs a byte in front of the data.
bool needsPadding(const Layout& layout)
{
    for (unsigned int k = 0; k < glyphCount; ++k)
        if (k % characters != 0 && layout.offsets[k] == 0 && layout.offsets[k - 1] != 0)
            return true;
    return false;
}

uint32_t storedOffset(const Layout& layout, const Font::Data& data, unsigned int k)
{
    const uint32_t offset = layout.offsets[k];
    if (k % characters == 0)
        return offset;
    return offset == 0 || (data.asBefore[k] && offset == layout.offsets[k - 1]) ? 0 : offset;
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

uint32_t Content::Font::styleEnd(unsigned int font) const
{
    return font + 1 < fonts ? offsets_[characters * (font + 1)] : size_;
}

bool Content::Font::hasData(unsigned int font, unsigned int character) const
{
    checkCharacter(character, characters - 1);
    const uint32_t start = offset(font, character);
    return start != size_ && start != styleEnd(font);
}

std::vector<uint8_t> Content::Font::decodeGlyph(unsigned int font, unsigned int character, unsigned int* length) const
{
    const unsigned int width = this->width(font, character);
    const unsigned int height = this->height(font);
    const uint32_t start = offset(font, character);
    if (length)
        *length = 0;
    if (!hasData(font, character))
        return std::vector<uint8_t>(size_t{width} * height);
    const std::string where = name_ + ": " + glyphWhere(characters * font + character);
    if (start > size_)
        throw std::runtime_error(where + " starts at " + std::to_string(start) + ", past the end of the entry");
    Rows rows = decodeRows(data_, size_, start, width, height);
    if (rows.row < height)
        throw std::runtime_error(where + " runs past the end of the entry in row " +
                                 std::to_string(rows.shades.empty() ? size_ - start : rows.row));
    if (length)
        *length = static_cast<unsigned int>(rows.length);
    return std::move(rows.shades);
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
        data.asBefore[k] = k % characters != 0 && read4(offsetsAt + 4 * k) == 0;
    }
    unsigned int at = 0;
    for (const Range& range : reservedRanges)
        for (unsigned int i = range.begin; i < range.end; ++i)
            data.reserved[at++] = read1(i);
    return data;
}

void Content::Font::readLayout(Data& data) const
{
    // Glyphs at one offset share the data of the widest of them, which shows all of it.
    std::map<uint32_t, unsigned int> owners;
    for (unsigned int k = 0; k < glyphCount; ++k) {
        if (!data.hasData[k])
            continue;
        const auto found = owners.emplace(offsets_[k], k);
        if (data.widths[k] > data.widths[found.first->second])
            found.first->second = k;
    }
    for (unsigned int k = 0; k < glyphCount; ++k)
        if (data.hasData[k] && owners[offsets_[k]] != k)
            data.shares[k] = static_cast<int>(owners[offsets_[k]]);
    const uint32_t first = owners.empty() ? size_ : std::min(owners.begin()->first, size_);
    data.leading.assign(data_ + headerSize, data_ + first);
    // Each glyph's bytes run to the next glyph's, and the last to the end of the entry.
    for (auto at = owners.begin(); at != owners.end(); ++at) {
        const auto next = std::next(at);
        const uint32_t end = next == owners.end() ? size_ : std::min(next->first, size_);
        const Bytes bytes(data_ + std::min(at->first, end), data_ + end);
        if (bytes != encodeGlyph(data, at->second))
            data.stored[at->second] = bytes;
    }
    // Identical data the entry stores twice stays twice.
    Layout layout = blocks(data);
    for (auto& [offset, owner] : owners)
        if (layout.block[owner] != static_cast<int>(owner))
            data.apart[owner] = true;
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
    readLayout(data);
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
    encode(write, glyphWrites, data, nullptr);
    return genContent(write, FONT);
}

Content* Content::Font::createDebug(Content* content)
{
    const Font* font = content->font();
    const Data data = font->decode();
    std::vector<Write> glyphWrites(glyphCount);
    Write write;
    write.setDebug("font", content->data(), content->size());
    encode(write, glyphWrites, data, font);
    return genContent(write, FONT);
}

void Content::Font::create(Write& write, std::vector<Write>& frameWrites, const uint8_t* palette,
                           const uint16_t* heights, const uint8_t* widths, const uint8_t* const* glyphs)
{
    encode(write, frameWrites, fromImages(palette, heights, widths, glyphs), nullptr);
}

void Content::Font::encode(Write& write, std::vector<Write>& glyphWrites, const Data& data, const Font* source)
{
    Layout layout = blocks(data);
    std::vector<uint8_t> leading = data.leading;
    place(layout, leading.size());
    if (leading.empty() && needsPadding(layout)) {
        leading.push_back(rowEnd);
        place(layout, leading.size());
    }
    if (layout.total > MAX_DATA)
        throw std::runtime_error("glyph data of " + std::to_string(layout.total) +
                                 " bytes passes the game's limit of " + std::to_string(MAX_DATA) + " bytes");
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
    for (unsigned int k = 0; k < glyphCount; ++k)
        write.add4("offset", storedOffset(layout, data, k));
    for (const uint8_t byte : leading)
        write.add1("leading", byte);
    for (const unsigned int owner : layout.order) {
        Write& glyph = glyphWrites[owner];
        const std::string name = glyphName(owner / characters, owner % characters);
        if (source && source->offsets_[owner] <= source->size_)
            glyph.setDebug(name, source->data_ + source->offsets_[owner],
                           std::min<uint32_t>(static_cast<uint32_t>(layout.bytes[owner].size()),
                                              source->size_ - source->offsets_[owner]));
        for (const uint8_t byte : layout.bytes[owner])
            glyph.add1(name, byte);
        write.add(glyph);
    }
}

} // namespace tazek::Lbx
