#pragma once

#include "AbstractContent.h"

#include <cstdint>
#include <vector>

namespace tazek::Lbx {

// Six fonts of 256 characters: a height per font, and a width and a glyph offset per
// character. The glyph data is carried but not decoded: a glyph is a blank image of its size.
class Content::Font : public Content::AbstractContent
{
public:
    static constexpr unsigned int STYLES = 6;
    static constexpr unsigned int CHARACTERS = 256;

    Font(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;
    // Fonts are 0 to 5 and characters 0 to 255; anything else throws.
    uint16_t height(unsigned int font) const;
    uint8_t width(unsigned int font, unsigned int character) const;
    // From the start of the entry. Character 256 is the end of the font's last glyph. Offsets
    // come from the file and may lie beyond the entry.
    uint32_t offset(unsigned int font, unsigned int character) const;
    // A new transparent image of width × height pixels, owned by the caller.
    uint8_t* glyph(unsigned int font, unsigned int character) const;
    void setPalette(uint8_t* palette);

    // `heights` holds 6 values, `widths` 1536 (index 256 × font + character). The result has
    // no glyph data; `palette` and `glyphs` are not read.
    static Content* create(const uint8_t* palette, const uint16_t* heights, const uint8_t* widths,
                           const uint8_t* const* glyphs);
    static Content* createDebug(Content* content);
    static void create(Write& write, std::vector<Write>& frameWrites, const uint8_t* palette, const uint16_t* heights,
                       const uint8_t* widths, const uint8_t* const* glyphs);

private:
    void checkFont(unsigned int font) const;
    void checkCharacter(unsigned int character, unsigned int last) const;

    // Borrowed; kept for callers that hand every view a palette, though no glyph is drawn with it.
    uint8_t* palette_ = nullptr;
};

} // namespace tazek::Lbx
