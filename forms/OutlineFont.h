// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Font.h"

#include <memory>
#include <string>
#include <vector>

namespace tazek::Tool {

// A TrueType or OpenType font, drawn with FreeType into a game font's styles: each character at the
// style's height, its capitals as high and on the same baseline as the style's own, in the shade of
// the style's letters (with their drop shadow when they have one), and as wide as the outline's advance.
class OutlineFont
{
public:
    // Throws when the file cannot be read as an outline font.
    explicit OutlineFont(const std::string& path);
    ~OutlineFont();
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    bool has(char32_t character) const;
    // Draws `character` as the glyph of `code` in every style of `data` with a height.
    void draw(char32_t character, unsigned int code, Lbx::Content::Font::Data& data) const;

private:
    struct Style
    {
        // The row of the capitals' lowest pixels and the height of the capitals, or -1 and 0.
        int baseline = -1;
        int capitals = 0;
        uint8_t body = 1;
        // The shade of each row.
        std::vector<uint8_t> rows;
        // 0 when the letters have no shadow.
        uint8_t shadow = 0;
    };
    struct Face;

    static Style styleOf(const Lbx::Content::Font::Data& data, unsigned int style);
    void drawGlyph(char32_t character, unsigned int index, const Style& style, Lbx::Content::Font::Data& data,
                   unsigned int height) const;

    std::unique_ptr<Face> face_;
};

} // namespace tazek::Tool
