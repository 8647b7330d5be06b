// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AbstractContent.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tazek::Lbx {

// Six fonts (styles) of 256 characters: a height per font, spacings, and a width and a glyph
// offset per character. A glyph is `height` rows of run-length coded shades; the game paints
// shade b with the b-th colour of its current colour set.
class Content::Font : public Content::AbstractContent
{
public:
    static constexpr unsigned int STYLES = 6;
    static constexpr unsigned int CHARACTERS = 256;
    static constexpr unsigned int GLYPHS = STYLES * CHARACTERS;
    static constexpr unsigned int SPACINGS = 8;
    // Palette indices in a colour set, one for each of shades 1 to 8.
    static constexpr unsigned int COLOURS = 8;
    // The largest shade a glyph byte can hold.
    static constexpr unsigned int MAX_SHADE = 127;
    static constexpr unsigned int HEADER = 9116;
    // Two of the game's text printers read a glyph offset as 16 bits.
    static constexpr unsigned int MAX_DATA = 65535;
    // Header bytes no field describes: 8 to 14, 52 to 59, 363 to 1387 and 1400 to 1403.
    static constexpr unsigned int RESERVED = 7 + 8 + 1025 + 4;

    // A whole font entry as values: what decode() gives and create(Data) writes back, the same
    // bytes again when nothing was changed.
    struct Data
    {
        std::array<uint16_t, STYLES> heights{};
        // Pixels added after every glyph, and to the height for a line feed; one per style and two more.
        std::array<int16_t, SPACINGS> horizontalSpacings{};
        std::array<int16_t, SPACINGS> verticalSpacings{};
        // Index 256 × style + character.
        std::array<uint8_t, GLYPHS> widths{};
        // A glyph without data is blank and points where the next style's data starts (the end of
        // the entry after the last style).
        std::array<bool, GLYPHS> hasData{};
        // width × height shades per glyph, rows from the top, 0 transparent; empty is all transparent.
        std::vector<std::vector<uint8_t>> shades = std::vector<std::vector<uint8_t>>(GLYPHS);
        std::array<uint8_t, RESERVED> reserved{};
        // The glyph whose data this one shows, or -1 when its data is its own. A glyph whose shades
        // are no longer what that data shows gets data of its own.
        std::vector<int> shares = std::vector<int>(GLYPHS, -1);
        // Data stored apart although an earlier glyph's data is the same; other identical data is shared.
        std::array<bool, GLYPHS> apart{};
        // Offsets stored as 0, "as the character before", where that gives the same offset.
        std::array<bool, GLYPHS> asBefore{};
        // A glyph's stored bytes when they are not what its shades encode to (bytes after its rows, rows
        // coded another way): written as they are while its shades are what they show.
        std::vector<std::vector<uint8_t>> stored = std::vector<std::vector<uint8_t>>(GLYPHS);
        // The bytes between the header and the first glyph's data.
        std::vector<uint8_t> leading;
    };

    Font(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;
    // Fonts are 0 to 5 and characters 0 to 255; anything else throws.
    uint16_t height(unsigned int font) const;
    uint8_t width(unsigned int font, unsigned int character) const;
    // Spacings are 0 to 7.
    int16_t horizontalSpacing(unsigned int index) const;
    int16_t verticalSpacing(unsigned int index) const;
    // From the start of the entry. Character 256 is the end of the font's last glyph. Offsets
    // come from the file and may lie beyond the entry.
    uint32_t offset(unsigned int font, unsigned int character) const;
    // A glyph whose offset is where the next style's data starts (the end of the entry after the last
    // style) has none; one beyond the entry has data that fails to decode.
    bool hasData(unsigned int font, unsigned int character) const;
    // A new buffer of width × height shades (0 transparent), owned by the caller. Throws, naming
    // the style and the character, when the rows run past the end of the entry.
    uint8_t* shades(unsigned int font, unsigned int character) const;
    // A new image of width × height pixels, four bytes each, owned by the caller: shade b in the
    // palette's colour of the colour set's b-th index (shades above 8 in colour b), or without a
    // palette in the built-in ramp.
    uint8_t* glyph(unsigned int font, unsigned int character) const;
    void setPalette(uint8_t* palette);
    // Copies 8 palette indices; null goes back to indices 1 to 8.
    void setColours(const uint8_t* colours);
    // Every field and glyph (those without data left empty); throws as shades() does, and for more
    // glyph pixels than the entry's bytes can describe.
    Data decode() const;

    // The width of a line as the game measures it: width plus horizontal spacing for every
    // character; bytes below 0x20 add nothing, a line feed starts a new line and the widest counts.
    int textWidth(unsigned int font, const std::string& text) const;
    // The text drawn as glyph() draws, each line `height + vertical spacing` below the last; a
    // new image owned by the caller, or null when it has no pixels.
    uint8_t* render(unsigned int font, const std::string& text, uint32_t* width, uint32_t* height) const;

    // The built-in ramp, legible on light and dark backgrounds: red, green, blue, alpha of shades
    // 1 to 8; shades above 8 take the last colour.
    static std::array<uint8_t, 4> rampColour(unsigned int shade);

    // `heights` holds 6 values, `widths` and `glyphs` 1536 (index 256 × font + character). A glyph
    // that is given has data; null `glyphs` gives the bare header. A pixel's shade is its colour's
    // index in `palette`, or its place in the built-in ramp without one; alpha 0 is transparent.
    static Content* create(const uint8_t* palette, const uint16_t* heights, const uint8_t* widths,
                           const uint8_t* const* glyphs);
    // Glyph data in the order of the glyphs, shared as `data` says and wherever two glyphs code the
    // same; refuses glyph data above MAX_DATA bytes (the game would misread it), shades above
    // MAX_SHADE and shades of the wrong size.
    static Content* create(const Data& data);
    static Content* createDebug(Content* content);
    static void create(Write& write, std::vector<Write>& frameWrites, const uint8_t* palette, const uint16_t* heights,
                       const uint8_t* widths, const uint8_t* const* glyphs);

private:
    void checkFont(unsigned int font) const;
    void checkCharacter(unsigned int character, unsigned int last) const;
    void checkSpacing(unsigned int index) const;
    // The shades, and the number of glyph bytes read when `length` is not null.
    std::vector<uint8_t> decodeGlyph(unsigned int font, unsigned int character, unsigned int* length) const;
    std::array<uint8_t, 4> colourOf(uint8_t shade) const;
    // The glyph's opaque pixels into `image` at (left, top), clipped.
    void draw(unsigned int font, unsigned int character, int left, int top, uint8_t* image, uint32_t width,
              uint32_t height) const;

    static Data fromImages(const uint8_t* palette, const uint16_t* heights, const uint8_t* widths,
                           const uint8_t* const* glyphs);
    // Every field but the shades and what the layout of the glyph data keeps.
    Data header() const;
    // The shares, stored bytes, leading bytes and separate copies of the glyph data.
    void readLayout(Data& data) const;
    // The end of the style's glyph data: where the next style's starts, or the end of the entry.
    uint32_t styleEnd(unsigned int font) const;
    // `glyphWrites` gets each glyph's data (empty for one that uses another's) and is appended in
    // the order of the data; with `source`, each is compared with that font's bytes.
    static void encode(Write& write, std::vector<Write>& glyphWrites, const Data& data, const Font* source);

    // The offset of every glyph, from the start of the entry.
    std::vector<uint32_t> offsets_;
    // Borrowed.
    uint8_t* palette_ = nullptr;
    std::array<uint8_t, COLOURS> colours_{1, 2, 3, 4, 5, 6, 7, 8};
};

} // namespace tazek::Lbx
