// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/OutlineFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace tazek::Tool {

namespace {

using Font = Lbx::Content::Font;

// Capitals without parts below the baseline or above the capital height.
const char capitalsUsed[] = "EFHILT";

// Each style owns a block of Font::CHARACTERS consecutive slots, and `code` counts within that
// block.
unsigned int indexOf(unsigned int style, unsigned int code)
{
    return style * Font::CHARACTERS + code;
}

// The most frequent shade in `counts` above `least` pixels, or 0.
uint8_t commonest(const std::array<unsigned int, 256>& counts, unsigned int least)
{
    // The search starts at index 1, so shade 0, the background, is never chosen. max_element keeps
    // the first of equal counts, so ties go to the lower shade. For example, with counts[3] =
    // counts[7] = 5, the result is 3 when `least` is 4 and 0 when `least` is 5, because the count
    // must be strictly greater.
    const auto most = std::max_element(counts.begin() + 1, counts.end());
    return *most > least ? static_cast<uint8_t>(most - counts.begin()) : 0;
}

} // namespace

// The face is released before the library that made it.
struct OutlineFont::Face
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

OutlineFont::OutlineFont(const std::string& path) : face_(std::make_unique<Face>())
{
    // face_ is built before this body runs. If either call throws, its destructor frees whatever
    // was already made.
    if (FT_Init_FreeType(&face_->library) != 0)
        throw std::runtime_error("could not start the font engine");
    // FT_IS_SCALABLE rejects fonts that hold only bitmaps. Index 0 selects the file's first face.
    if (FT_New_Face(face_->library, path.c_str(), 0, &face_->face) != 0 || !FT_IS_SCALABLE(face_->face))
        throw std::runtime_error("could not read '" + path + "' as a TrueType or OpenType font");
}

OutlineFont::~OutlineFont() = default;

bool OutlineFont::has(char32_t character) const
{
    // FreeType gives glyph index 0 for a character the font lacks.
    return FT_Get_Char_Index(face_->face, character) != 0;
}

OutlineFont::Style OutlineFont::styleOf(const Font::Data& data, unsigned int style)
{
    Style result;
    const int height = data.heights[style];
    std::vector<const std::vector<uint8_t>*> glyphs;
    std::vector<int> widths;
    std::array<unsigned int, 256> shades{};
    for (const char* c = capitalsUsed; *c; ++c) {
        const unsigned int k = indexOf(style, static_cast<unsigned char>(*c));
        // A glyph is used only when its shade count is exactly width × height and is not zero;
        // malformed or empty glyphs are skipped.
        if (data.shades[k].size() != static_cast<size_t>(data.widths[k]) * height || data.shades[k].empty())
            continue;
        glyphs.push_back(&data.shades[k]);
        widths.push_back(data.widths[k]);
        for (const uint8_t shade : data.shades[k])
            ++shades[shade];
    }
    // With no usable glyph, every count is 0 and the body falls back to shade 1.
    result.body = std::max<uint8_t>(1, commonest(shades, 0));
    // A drop shadow is the shade most often found below and right of the body.
    std::array<unsigned int, 256> below{};
    std::vector<std::array<unsigned int, 256>> rows(static_cast<size_t>(height));
    for (size_t g = 0; g < glyphs.size(); ++g)
        for (int y = 0; y + 1 < height; ++y)
            for (int x = 0; x + 1 < widths[g]; ++x)
                if ((*glyphs[g])[y * widths[g] + x] == result.body)
                    ++below[(*glyphs[g])[(y + 1) * widths[g] + x + 1]];
    // Zeroing the body's own count keeps it from being taken as its own shadow. The shadow must
    // then appear more than a quarter as often as the body: with 80 body pixels, more than 20
    // times.
    below[result.body] = 0;
    result.shadow = commonest(below, shades[result.body] / 4);
    int top = height;
    for (size_t g = 0; g < glyphs.size(); ++g) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < widths[g]; ++x) {
                const uint8_t shade = (*glyphs[g])[y * widths[g] + x];
                // Shadow pixels are left out, so the capitals' top, baseline and row shades come
                // from the letters themselves.
                if (shade == 0 || shade == result.shadow)
                    continue;
                top = std::min(top, y);
                result.baseline = std::max(result.baseline, y);
                ++rows[static_cast<size_t>(y)][shade];
            }
        }
    }
    // For example, top 2 and baseline 9 give capitals 8. With no letter pixel, baseline stays -1
    // and top stays at height, which gives 0.
    result.capitals = result.baseline >= top ? result.baseline - top + 1 : 0;
    // Each row in the shade the capitals have most there: a gradient stays a gradient.
    for (const auto& row : rows) {
        const uint8_t shade = commonest(row, 0);
        // Rows that hold no capital pixel, above or below the capitals, take the body shade.
        result.rows.push_back(shade ? shade : result.body);
    }
    return result;
}

void OutlineFont::draw(char32_t character, unsigned int code, Font::Data& data) const
{
    // Styles of height 0 are skipped. Each drawn style is measured afresh on every call.
    for (unsigned int style = 0; style < Font::STYLES; ++style)
        if (data.heights[style] > 0)
            drawGlyph(character, indexOf(style, code), styleOf(data, style), data, data.heights[style]);
}

void OutlineFont::drawGlyph(char32_t character, unsigned int index, const Style& style, Font::Data& data,
                            unsigned int height) const
{
    FT_Face face = face_->face;
    const double ascent = face->ascender;
    const double depth = ascent - face->descender;
    // The outline's capital height in font units, from its "H".
    double capitals = ascent * 0.7;
    if (FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE) == 0 && face->glyph->metrics.height > 0)
        capitals = face->glyph->metrics.height;
    // With measured capitals the scale maps the outline's "H" height onto them. For example, 7
    // pixels over 1400 units gives 0.005 pixels per unit, so a 2048-unit em becomes lround(0.005 ×
    // 2048 × 64) = 655 in 26.6 units. Otherwise ascent to descent is fitted into the style's
    // height.
    const bool matched = style.capitals > 1;
    const double pixelsPerUnit = matched ? style.capitals / capitals : height / depth;
    const int baseline = matched ? style.baseline : static_cast<int>(std::lround(ascent * pixelsPerUnit)) - 1;
    const auto size = static_cast<FT_F26Dot6>(std::lround(pixelsPerUnit * face->units_per_EM * 64));
    // At 72 dpi a point is a pixel. A floor of 64 (one pixel in 26.6) keeps the size above zero.
    if (FT_Set_Char_Size(face, 0, std::max<FT_F26Dot6>(size, 64), 72, 72) != 0 ||
        FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        throw std::runtime_error("the outline font could not draw the character U+" + std::to_string(character));
    const FT_GlyphSlot slot = face->glyph;
    // The advance is rounded to whole pixels and clamped to 1..255 so it fits the font's byte-wide
    // widths.
    const int width = std::clamp(static_cast<int>(std::lround(slot->advance.x / 64.0)), 1, 255);
    std::vector<uint8_t> shades(static_cast<size_t>(width) * height);
    const FT_Bitmap& bitmap = slot->bitmap;
    // bitmap_top counts rows up from the baseline, and the baseline is the capitals' lowest row,
    // hence +1. For example, baseline 9 and bitmap_top 7 give rows 3 to 9.
    const int top = baseline + 1 - slot->bitmap_top;
    for (unsigned int row = 0; row < bitmap.rows; ++row) {
        for (unsigned int column = 0; column < bitmap.width; ++column) {
            const int x = slot->bitmap_left + static_cast<int>(column);
            const int y = top + static_cast<int>(row);
            // A monochrome row is packed eight pixels to a byte, most significant bit first, with
            // `pitch` bytes per row.
            const bool on = (bitmap.buffer[row * bitmap.pitch + column / 8] >> (7 - column % 8)) & 1;
            if (!on || x < 0 || y < 0 || x >= width || y >= static_cast<int>(height))
                continue;
            shades[y * width + x] = style.rows[static_cast<size_t>(y)];
            // A shadow fills only an empty pixel. A letter pixel drawn later over it replaces it,
            // so the shadow never covers the letter.
            if (style.shadow && x + 1 < width && y + 1 < static_cast<int>(height) &&
                shades[(y + 1) * width + x + 1] == 0)
                shades[(y + 1) * width + x + 1] = style.shadow;
        }
    }
    data.widths[index] = static_cast<uint8_t>(width);
    data.hasData[index] = true;
    data.shades[index] = std::move(shades);
}

} // namespace tazek::Tool
