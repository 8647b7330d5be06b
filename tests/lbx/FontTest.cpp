// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Font.h"

#include "lbx/Content.h"
#include "tests/support/Entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using tazek::Lbx::Content;
using Font = Content::Font;
using namespace tazek::Test;

namespace {

// 1404 bytes of fixed fields, heights and padding, then 16 spacings (32 bytes), 1536 widths and
// 1536 four-byte offsets: 1404 + 32 + 1536 + 6144 = 9116.
const unsigned int headerSize = 9116;

// The numbers of a font entry; offsets are stored values, counted from the end of the header.
struct FontData
{
    // One 16-bit height per style, six styles.
    std::vector<uint16_t> heights = std::vector<uint16_t>(6, 0);
    // One width per glyph, indexed 256 × style + character.
    std::vector<uint8_t> widths = std::vector<uint8_t>(1536, 0);
    // A stored 0 resolves to the offset of the nearest earlier character with data, as the offset
    // test shows.
    std::vector<uint32_t> offsets = std::vector<uint32_t>(1536, 0);
    std::vector<int16_t> spacings = std::vector<int16_t>(16, 0); // 8 horizontal, then 8 vertical
    // Rows of glyph data, appended directly after the header.
    Bytes glyphData;
};

Bytes fontBytes(const FontData& font)
{
    Bytes bytes;
    // Recognition requires these first two 4-byte values to be 25 and 50.
    put4(bytes, 25);
    put4(bytes, 50);
    bytes.resize(114, 0);
    // Bytes 114 to 362 are 8. Recognition checks byte 114 and byte 362 for this value.
    bytes.resize(363, 8);
    bytes.resize(1388, 0);
    // The heights start at 1388. Bytes 1400 to 1403 after them stay zero.
    for (uint16_t height : font.heights)
        put2(bytes, height);
    bytes.resize(1404, 0);
    for (int16_t spacing : font.spacings)
        put2(bytes, static_cast<uint16_t>(spacing));
    for (uint8_t width : font.widths)
        put1(bytes, width);
    for (uint32_t offset : font.offsets)
        put4(bytes, offset);
    bytes.insert(bytes.end(), font.glyphData.begin(), font.glyphData.end());
    return bytes;
}

// Every glyph has rows of its own, one after the other, as the game's files are made; glyphs not in
// `rows` (index 256 × style + character) are blank.
Bytes shippedFont(FontData data, const std::map<unsigned int, Bytes>& rows)
{
    // Each glyph's offset is the data size so far, so glyphs follow one another and none shares
    // data.
    for (unsigned int k = 0; k < 1536; ++k) {
        data.offsets[k] = static_cast<uint32_t>(data.glyphData.size());
        auto found = rows.find(k);
        // A glyph missing from rows gets one 0x80 per row of its style, each 0x80 ending a row
        // that has no pixels.
        const Bytes glyph = found != rows.end() ? found->second : Bytes(data.heights[k / 256], '\x80');
        data.glyphData.insert(data.glyphData.end(), glyph.begin(), glyph.end());
    }
    return fontBytes(data);
}

// Font 0 of height 2 whose character 65 is 4 pixels wide and stored as `rows`.
std::unique_ptr<Content> letterA(const Bytes& rows)
{
    FontData data;
    data.heights[0] = 2;
    data.widths[65] = 4;
    return entry(shippedFont(data, {{65, rows}}), "font entry");
}

std::vector<uint8_t> shadesOf(const Font& font, unsigned int style, unsigned int character)
{
    std::unique_ptr<uint8_t[]> shades(font.shades(style, character));
    // One shade byte per pixel, width × height in all.
    return std::vector<uint8_t>(shades.get(), shades.get() + font.width(style, character) * font.height(style));
}

std::vector<uint8_t> pixelsOf(const Font& font, unsigned int style, unsigned int character)
{
    std::unique_ptr<uint8_t[]> glyph(font.glyph(style, character));
    // Four RGBA bytes per pixel.
    return std::vector<uint8_t>(glyph.get(), glyph.get() + 4 * font.width(style, character) * font.height(style));
}

// Every field of a decoded font, for comparing two of them.
void expectSameData(const Font::Data& is, const Font::Data& should)
{
    EXPECT_EQ(is.heights, should.heights);
    EXPECT_EQ(is.horizontalSpacings, should.horizontalSpacings);
    EXPECT_EQ(is.verticalSpacings, should.verticalSpacings);
    EXPECT_EQ(is.widths, should.widths);
    EXPECT_EQ(is.hasData, should.hasData);
    EXPECT_EQ(is.reserved, should.reserved);
    for (unsigned int k = 0; k < Font::GLYPHS; ++k) {
        // Empty shades stand for a blank glyph.
        const std::vector<uint8_t> blank(should.widths[k] * should.heights[k / 256]);
        // A blank glyph compares as width × height zeros, whether its vector is empty or filled.
        EXPECT_EQ(is.shades[k].empty() ? blank : is.shades[k], should.shades[k].empty() ? blank : should.shades[k])
            << "glyph " << k;
    }
}

} // namespace

TEST(FontRecognition, onlyTheFixedHeaderValuesDecideWhetherAnEntryIsAFont)
{
    const struct
    {
        std::string what;
        std::function<void(Bytes&)> change;
        bool font;
    } cases[] = {
        {"the bare header", [](Bytes&) {}, true},
        {"one byte short", [](Bytes& b) { b.pop_back(); }, false},
        {"glyph data after the header", [](Bytes& b) { b.push_back(7); }, true},
        {"first value 26", [](Bytes& b) { b[0] = 26; }, false},
        {"second value 51", [](Bytes& b) { b[4] = 51; }, false},
        {"byte 14 set", [](Bytes& b) { b[14] = 1; }, true},
        {"byte 15 set", [](Bytes& b) { b[15] = 1; }, false},
        {"byte 51 set", [](Bytes& b) { b[51] = 1; }, false},
        {"bytes 52 to 59 set", [](Bytes& b) { std::memset(b.data() + 52, 0xFF, 8); }, true},
        {"byte 60 set", [](Bytes& b) { b[60] = 1; }, false},
        {"byte 113 set", [](Bytes& b) { b[113] = 1; }, false},
        {"byte 114 not 8", [](Bytes& b) { b[114] = 0; }, false},
        {"byte 362 not 8", [](Bytes& b) { b[362] = 9; }, false},
        {"byte 363 set", [](Bytes& b) { b[363] = 8; }, true},
    };
    for (const auto& c : cases) {
        // Setting byte 14, any of bytes 52 to 59, byte 363, or adding glyph bytes keeps the entry
        // a font. A set byte at 15, 51, 60 or 113, a size below 9116, or a changed fixed value
        // does not.
        Bytes bytes = fontBytes(FontData());
        c.change(bytes);
        EXPECT_EQ(entry(bytes, "font entry")->type() == Content::FONT, c.font) << c.what;
    }
}

TEST(FontRead, heightsAndWidthsAreReadPerFontAndCharacter)
{
    FontData data;
    // Heights are 16-bit, so 300 is kept.
    data.heights = {1, 2, 3, 4, 5, 300};
    data.widths[0] = 9;
    data.widths[256 * 2 + 65] = 7;
    data.widths[1535] = 255;
    std::unique_ptr<Content> content = entry(fontBytes(data), "font entry");
    Font* font = content->font();

    EXPECT_EQ(font->height(0), 1);
    EXPECT_EQ(font->height(5), 300);
    EXPECT_EQ(font->width(0, 0), 9);
    EXPECT_EQ(font->width(2, 65), 7);
    EXPECT_EQ(font->width(2, 66), 0);
    EXPECT_EQ(font->width(5, 255), 255);
    // A font's description is empty.
    EXPECT_EQ(font->info(), "");
}

TEST(FontRead, aZeroOffsetTakesTheOffsetOfTheNearestEarlierCharacterWithData)
{
    FontData data;
    data.offsets[32] = 10;      // font 0: characters 0 to 31 share character 0's offset
    data.offsets[256 + 5] = 40; // font 1: characters 6 to 9 share character 5's
    data.offsets[256 + 10] = 50;
    data.offsets[256 * 3] = 60; // font 3, character 0: the end of font 2
    data.offsets[256 * 4 + 9] = 62;
    data.glyphData = Bytes(64, 0);
    std::unique_ptr<Content> content = entry(fontBytes(data), "font entry");
    Font* font = content->font();

    // Character 0 of style 0 stores 0 and resolves to the end of the header, 9116.
    EXPECT_EQ(font->offset(0, 0), headerSize);
    EXPECT_EQ(font->offset(0, 20), font->offset(0, 0));
    EXPECT_EQ(font->offset(0, 32), headerSize + 10);
    // Characters 33 to 255 of font 0 store 0, and all take character 32's offset, 9126.
    EXPECT_EQ(font->offset(0, 255), headerSize + 10);
    EXPECT_EQ(font->offset(1, 8), headerSize + 40);
    EXPECT_EQ(font->offset(1, 10), headerSize + 50);
    // Character 256 of a style stands for the start of the next style's character 0.
    EXPECT_EQ(font->offset(2, 256), font->offset(3, 0));
    EXPECT_EQ(font->offset(3, 0), headerSize + 60);
    // Font 5's character 0 stores 0, so font 4 ends where its own last glyph starts.
    EXPECT_EQ(font->offset(4, 256), headerSize + 62);
    // Character 256 of the last style is the end of the entry, 9116 + 64 bytes.
    EXPECT_EQ(font->offset(5, 256), content->size());
}

TEST(FontRead, offsetsBeyondTheEntryAreReportedAsTheyAreStored)
{
    FontData data;
    data.offsets[0] = 1000;
    data.offsets[1] = 0xFFFFFFF0;
    std::unique_ptr<Content> content = entry(fontBytes(data), "font entry");
    Font* font = content->font();

    // 1000 points past the 9116-byte entry, but it is still added as stored, giving 10116.
    EXPECT_EQ(font->offset(0, 0), headerSize + 1000);
    // 0xFFFFFFF0 + 9116 does not fit in 32 bits. The result is 0xFFFFFFFF rather than a small
    // wrapped value.
    EXPECT_EQ(font->offset(0, 1), 0xFFFFFFFFu);
}

TEST(FontRead, fontsAbove5AndCharactersAbove255AreRefusedByName)
{
    std::unique_ptr<Content> content = entry(fontBytes(FontData()), "font entry");
    Font* font = content->font();
    // Style 6 is refused by every method that takes a style.
    const std::string fontError = "invalid font 6 for font entry (fonts are 0 to 5)";
    const struct
    {
        std::function<void()> action;
        std::string message;
    } cases[] = {
        {[&] { font->height(6); }, fontError},
        {[&] { font->width(6, 0); }, fontError},
        {[&] { font->offset(6, 0); }, fontError},
        {[&] { std::unique_ptr<uint8_t[]>(font->glyph(6, 0)); }, fontError},
        {[&] { font->width(0, 256); }, "invalid character 256 for font entry (characters are 0 to 255)"},
        {[&] { std::unique_ptr<uint8_t[]>(font->glyph(5, 256)); },
         "invalid character 256 for font entry (characters are 0 to 255)"},
        {[&] { font->offset(0, 257); }, "invalid character 257 for font entry (characters are 0 to 256)"},
        {[&] { font->offset(5, 4000000000u); },
         "invalid character 4000000000 for font entry (characters are 0 to 256)"},
    };
    // offset accepts character 256, the end of the style, while width and glyph stop at 255. That
    // is why their messages give different ranges.
    for (const auto& c : cases)
        EXPECT_EQ(messageOf(c.action), c.message);
}

TEST(FontCreate, aCreatedFontIsTheBareHeaderAndReadsBackItsSizes)
{
    std::vector<uint16_t> heights = {8, 9, 10, 11, 12, 65535};
    std::vector<uint8_t> widths(1536);
    for (unsigned int k = 0; k < widths.size(); ++k)
        widths[k] = static_cast<uint8_t>(k * 7);

    // With a null palette and no glyph images, create writes only the header. It holds the given
    // sizes, and every offset is the end of the header.
    std::unique_ptr<Content> created(Font::create(nullptr, heights.data(), widths.data(), nullptr));
    ASSERT_EQ(created->type(), Content::FONT);
    EXPECT_EQ(created->size(), headerSize);
    std::unique_ptr<Content> reread = entry(bytesOf(*created), "font entry");
    Font* font = reread->font();
    for (unsigned int f = 0; f < 6; ++f) {
        EXPECT_EQ(font->height(f), heights[f]);
        for (unsigned int c = 0; c <= 256; ++c) {
            if (c < 256) {
                EXPECT_EQ(font->width(f, c), widths[256 * f + c]);
            }
            // All 6 × 257 offsets, character 256 included, equal 9116.
            EXPECT_EQ(font->offset(f, c), headerSize);
        }
    }
}

TEST(FontCreate, debugCreationOfAFontWithoutGlyphDataGivesTheSameBytesUncheckedOnesIncluded)
{
    FontData data;
    data.heights = {8, 9, 10, 11, 12, 13};
    data.widths[65] = 6;
    Bytes bytes = fontBytes(data);
    // The bytes the encoder does not compare may hold anything.
    bytes[8] = 3;
    bytes[400] = 4;
    bytes[1400] = 5;
    std::unique_ptr<Content> original = entry(bytes, "font entry");

    testing::internal::CaptureStderr();
    std::unique_ptr<Content> again(original->debugCreate());
    // A matching re-encoding writes nothing to standard error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again->type(), Content::FONT);
    EXPECT_EQ(bytesOf(*again), bytes);
}

TEST(FontCreate, debugCreationOfAnotherTypeNamesBothTypes)
{
    std::unique_ptr<Content> text = entry(Bytes{0, 0, 30, 0}, "font entry");
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(Font::createDebug(text.get())); }),
              "font entry is of type text , not font");
}

TEST(FontGlyph, rowsDecodeToShadesWithRunsOfTransparentPixels)
{
    const struct
    {
        std::string what;
        Bytes rows;
        std::vector<uint8_t> shades;
    } cases[] = {
        {"pixels and a skip", {'\x81', 2, '\x80', 1, 1, 3, 1, '\x80'}, {0, 2, 0, 0, 1, 1, 3, 1}},
        {"pixels beyond the width are not drawn", {1, 2, 3, 4, 5, 6, '\x80', '\x80'}, {1, 2, 3, 4, 0, 0, 0, 0}},
        {"a skip past the width", {'\xFF', 7, '\x80', '\x83', 8, '\x80'}, {0, 0, 0, 0, 0, 0, 0, 8}},
        {"the largest shade and a stored shade 0", {127, 0, '\x80', '\x80'}, {127, 0, 0, 0, 0, 0, 0, 0}},
    };
    // Row bytes 0 to 127 draw one pixel of that shade, 0x81 to 0xFF skip (byte − 0x80) transparent
    // pixels, and 0x80 ends the row. In the first case 0x81 skips one pixel, so row 0 becomes 0,
    // 2, 0, 0.
    for (const auto& c : cases) {
        std::unique_ptr<Content> content = letterA(c.rows);
        EXPECT_EQ(shadesOf(*content->font(), 0, 65), c.shades) << c.what;
        EXPECT_TRUE(content->font()->hasData(0, 65));
    }
}

TEST(FontGlyph, aGlyphAtTheEndOfTheEntryIsBlankAndBrokenDataNamesStyleAndCharacter)
{
    FontData header;
    header.heights = {2, 2, 2, 2, 2, 3};
    header.widths.assign(1536, 2);
    // There is no glyph data, so character 1535 starts exactly at the end of the entry.
    std::unique_ptr<Content> bare = entry(fontBytes(header), "font entry");
    EXPECT_FALSE(bare->font()->hasData(5, 255));
    // Style 5 is 3 rows high and the glyph 2 wide, so the blank glyph is 6 zeros.
    EXPECT_EQ(shadesOf(*bare->font(), 5, 255), std::vector<uint8_t>(6, 0));

    // Style 5 is 3 rows high, but character 255's data {1, 0x80, 0x80} ends after two rows, so row
    // 2 (counted from 0) runs out.
    std::unique_ptr<Content> truncated = entry(shippedFont(header, {{1535, Bytes{1, '\x80', '\x80'}}}), "font entry");
    EXPECT_EQ(messageOf([&] { std::unique_ptr<uint8_t[]>(truncated->font()->glyph(5, 255)); }),
              "font entry: style 5, character 255 runs past the end of the entry in row 2");
    FontData beyond = header;
    // 9116 + 5000 = 14116 lies past the end of the 9116-byte entry, and decode reports this.
    beyond.offsets[256 + 7] = 5000;
    std::unique_ptr<Content> far = entry(fontBytes(beyond), "font entry");
    EXPECT_EQ(messageOf([&] { far->font()->decode(); }),
              "font entry: style 1, character 7 starts at 14116, past the end of the entry");
}

TEST(FontGlyph, glyphsSharingTallRowsAreRefusedBeforeTheyTakeGigabytes)
{
    // Every character of every style shares one glyph of 65535 blank rows, 255 pixels wide (only the
    // last style's count: the others point where the next style starts).
    FontData data;
    data.heights.assign(6, 65535);
    data.widths.assign(1536, 255);
    data.glyphData = Bytes(65535, '\x80');
    std::unique_ptr<Content> content = entry(fontBytes(data), "font entry");
    // Only style 5's 256 glyphs count: 256 × 255 × 65535 = 4278124800 pixels, against an entry of
    // 9116 + 65535 = 74651 bytes. decode and debugCreate both refuse it.
    EXPECT_EQ(messageOf([&] { content->font()->decode(); }),
              "font entry: its glyphs would take 4278124800 pixels, more than its 74651 bytes can describe");
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(content->debugCreate()); }),
              "font entry: its glyphs would take 4278124800 pixels, more than its 74651 bytes can describe");
}

TEST(FontGlyph, shadesAreDrawnInTheRampOrInThePaletteColoursOfTheColourSet)
{
    // Row 0 of 'A' holds shades 1, 2, 0 and 9; row 1 is empty.
    std::unique_ptr<Content> content = letterA({1, 2, 0, 9, '\x80', '\x80'});
    Font* font = content->font();
    auto expectPixels = [&](const std::array<uint8_t, 4>& first, const std::array<uint8_t, 4>& second,
                            const std::array<uint8_t, 4>& fourth) {
        std::vector<uint8_t> expected(32, 0);
        std::copy(first.begin(), first.end(), expected.begin());
        std::copy(second.begin(), second.end(), expected.begin() + 4);
        std::copy(fourth.begin(), fourth.end(), expected.begin() + 12);
        EXPECT_EQ(pixelsOf(*font, 0, 65), expected);
    };
    // Without a palette the ramp is used: shade 0 is all-zero RGBA, and shade 9 is drawn as ramp
    // colour 8.
    expectPixels(Font::rampColour(1), Font::rampColour(2), Font::rampColour(8));
    EXPECT_NE(Font::rampColour(1), Font::rampColour(2));

    std::vector<uint8_t> palette(1024);
    for (unsigned int i = 0; i < 256; ++i)
        palette[4 * i] = static_cast<uint8_t>(i);
    // Palette red equals the index. Shade s takes palette entry s with alpha 255, even though the
    // palette's alpha bytes are 0.
    font->setPalette(palette.data());
    expectPixels({1, 0, 0, 255}, {2, 0, 0, 255}, {9, 0, 0, 255});
    const uint8_t colours[8] = {40, 41, 42, 43, 44, 45, 46, 47};
    // setColours replaces shades 1 to 8 with the listed palette indices, so shade 1 → 40 and shade
    // 2 → 41. Shade 9 lies beyond the eight and keeps palette entry 9.
    font->setColours(colours);
    expectPixels({40, 0, 0, 255}, {41, 0, 0, 255}, {9, 0, 0, 255});
    // A null colour set goes back to drawing shades straight from palette entries.
    font->setColours(nullptr);
    expectPixels({1, 0, 0, 255}, {2, 0, 0, 255}, {9, 0, 0, 255});
}

TEST(FontGlyph, spacingsAreSignedAndReadPerIndex)
{
    FontData data;
    // The first eight values are horizontal and the last eight vertical. -32768 comes back signed
    // from the 16-bit field.
    data.spacings = {1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -32768};
    std::unique_ptr<Content> content = entry(fontBytes(data), "font entry");
    EXPECT_EQ(content->font()->horizontalSpacing(0), 1);
    EXPECT_EQ(content->font()->horizontalSpacing(1), -1);
    EXPECT_EQ(content->font()->verticalSpacing(0), 8);
    EXPECT_EQ(content->font()->verticalSpacing(7), -32768);
    // Spacing index 8 is one past the valid range 0 to 7.
    EXPECT_EQ(messageOf([&] { content->font()->verticalSpacing(8); }),
              "invalid spacing 8 for font entry (spacings are 0 to 7)");
}

namespace {

// Style 0 of height 3 with two glyphs: 'A' with a transparent run longer than a skip byte holds,
// and 'B' whose rows end in transparent pixels.
Font::Data sampleData()
{
    Font::Data data;
    data.heights = {3, 1, 2, 4, 5, 9};
    data.horizontalSpacings = {1, -2, 0, 0, 0, 3, 0, 0};
    data.verticalSpacings = {2, 0, 0, 0, 0, -1, 0, 0};
    // 'A' is 200 pixels wide, so its 600 shades are 3 rows of 200. Only pixel 199 of row 0 is set,
    // after 199 transparent pixels.
    data.widths[65] = 200;
    data.widths[66] = 3;
    data.hasData.fill(true);
    // Character 67 is the only one without data.
    data.hasData[67] = false;
    data.shades[65].resize(600);
    data.shades[65][199] = 5;
    // 'B' has rows 1, 0, 0 / 0, 2, 0 / 0, 0, 0.
    data.shades[66] = {1, 0, 0, 0, 2, 0, 0, 0, 0};
    // Reserved byte i gets i × 7 + 1, so none of them is zero.
    for (unsigned int i = 0; i < Font::RESERVED; ++i)
        data.reserved[i] = static_cast<uint8_t>(i * 7 + 1);
    return data;
}

} // namespace

TEST(FontEncode, createdGlyphsAreWrittenTheShippedWayAndDecodeAsGiven)
{
    const Font::Data data = sampleData();
    std::unique_ptr<Content> created(Font::create(data));
    Font* font = created->font();
    // Decoding the created font gives back every field of the data.
    expectSameData(font->decode(), data);

    const char* bytes = created->data();
    auto glyphBytes = [&](uint32_t begin, uint32_t end) { return Bytes(bytes + begin, bytes + end); };
    // The blank glyphs of a style share the data of the first, 'A' and 'B' follow it, and character
    // 67, without data, points where style 1 starts. A byte in front of the data keeps the stored
    // offset 0 of character 68 from meaning "as character 67".
    EXPECT_EQ(font->offset(0, 0), Font::HEADER + 1);
    // Style 0's blank glyph is three 0x80 bytes, one per row.
    EXPECT_EQ(glyphBytes(font->offset(0, 0), font->offset(0, 65)), Bytes(3, '\x80'));
    for (const unsigned int blank : {1u, 64u, 68u, 255u})
        EXPECT_EQ(font->offset(0, blank), font->offset(0, 0)) << blank;
    // The 199 transparent pixels before shade 5 split into skips of 127 (0xFF) and 72 (0xC8). The
    // two empty rows are a bare 0x80 each.
    EXPECT_EQ(glyphBytes(font->offset(0, 65), font->offset(0, 66)), (Bytes{'\xFF', '\xC8', 5, '\x80', '\x80', '\x80'}));
    // 'B' drops trailing transparent pixels: row 0 is 1 then end, row 1 skips one (0x81) then
    // draws 2, and row 2 is empty.
    EXPECT_EQ(glyphBytes(font->offset(0, 66), font->offset(1, 0)), (Bytes{1, '\x80', '\x81', 2, '\x80', '\x80'}));
    EXPECT_EQ(font->offset(0, 67), font->offset(1, 0));
    // Character 67 points where style 1 starts but is still reported as having no data.
    EXPECT_FALSE(font->hasData(0, 67));
}

TEST(FontEncode, debugCreationReproducesAFontMadeTheShippedWayByteForByte)
{
    std::unique_ptr<Content> created(Font::create(sampleData()));
    testing::internal::CaptureStderr();
    std::unique_ptr<Content> again(created->debugCreate());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Re-encoding a font created the shipped way gives the identical bytes.
    EXPECT_EQ(bytesOf(*again), bytesOf(*created));
}

TEST(FontEncode, aGlyphCodedAnotherWayIsKeptAsStoredWhileItsShadesStay)
{
    // A row that ends in a skip instead of dropping it, and a byte after the glyph's rows.
    std::unique_ptr<Content> content = letterA({1, '\x81', '\x80', '\x80', '\x7F'});
    testing::internal::CaptureStderr();
    // debugCreate keeps this glyph's bytes as stored, skip and trailing byte included.
    std::unique_ptr<Content> again(content->debugCreate());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(bytesOf(*again), bytesOf(*content));

    Font::Data data = content->font()->decode();
    // Once its shades change, character 65 is encoded the shipped way: shade 2, end, end. The skip
    // and the trailing byte are gone.
    data.shades[65][0] = 2;
    std::unique_ptr<Content> edited(Font::create(data));
    const uint32_t at = edited->font()->offset(0, 65);
    EXPECT_EQ(Bytes(edited->data() + at, edited->data() + at + 3), (Bytes{2, '\x80', '\x80'}));
}

TEST(FontEncode, aFontTheGameCannotReadIsRefused)
{
    Font::Data big;
    big.heights[0] = 255;
    big.widths[0] = big.widths[1] = 255;
    big.hasData[0] = big.hasData[1] = true;
    // Two glyphs of 255 rows, each row 255 shades plus an end byte: 2 × 255 × 256 = 130560 bytes,
    // above the limit of 65535.
    big.shades[0].assign(255 * 255, 1);
    big.shades[1].assign(255 * 255, 2);
    Font::Data bright;
    bright.heights[0] = 1;
    bright.widths[70] = 1;
    bright.hasData[70] = true;
    // 128 is one above the largest shade, 127.
    bright.shades[70] = {128};
    Font::Data odd = bright;
    // Two shades cannot fill a 1 × 1 glyph.
    odd.shades[70] = {1, 1};
    const struct
    {
        const Font::Data& data;
        std::string message;
    } cases[] = {
        {big, "glyph data of 130560 bytes passes the game's limit of 65535 bytes"},
        {bright, "shade 128 of style 0, character 70 is above 127"},
        {odd, "style 0, character 70 has 2 shades, not 1 x 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(Font::create(c.data)); }), c.message);
}

TEST(FontEncode, aFirstGlyphWithDataAfterCharacter0IsFoundAgain)
{
    Font::Data data;
    data.heights = {1, 1, 1, 1, 1, 1};
    // The only glyph with data is character 3 of style 1. Decoding the created font must give back
    // the same data.
    data.widths[256 + 3] = 2;
    data.hasData[256 + 3] = true;
    data.shades[256 + 3] = {4, 5};
    std::unique_ptr<Content> created(Font::create(data));
    expectSameData(created->font()->decode(), data);
}

TEST(FontCreate, createKeepsGlyphImagesDrawnInThePaletteOrInTheRamp)
{
    std::vector<uint16_t> heights = {1, 1, 1, 1, 1, 1};
    std::vector<uint8_t> widths(1536, 0);
    widths[1] = 3;
    std::vector<uint8_t> palette(1024);
    for (unsigned int i = 0; i < 256; ++i)
        palette[4 * i + 1] = static_cast<uint8_t>(i);
    std::vector<const uint8_t*> glyphs(1536, nullptr);

    const std::array<uint8_t, 4> one = Font::rampColour(1);
    const std::array<uint8_t, 4> three = Font::rampColour(3);
    // Ramp colour 1, a transparent pixel, then ramp colour 3 give shades 1, 0, 3.
    std::vector<uint8_t> inRamp = {one[0], one[1], one[2], 255, 0, 0, 0, 0, three[0], three[1], three[2], 255};
    glyphs[1] = inRamp.data();
    std::unique_ptr<Content> ramp(Font::create(nullptr, heights.data(), widths.data(), glyphs.data()));
    EXPECT_EQ(shadesOf(*ramp->font(), 0, 1), (std::vector<uint8_t>{1, 0, 3}));
    // A character with no image gets no data.
    EXPECT_FALSE(ramp->font()->hasData(0, 2));

    // Green 8 and green 20 match palette entries 8 and 20. The last pixel has alpha 0 and becomes
    // shade 0 despite its colour.
    std::vector<uint8_t> inPalette = {0, 8, 0, 255, 0, 20, 0, 255, 9, 9, 9, 0};
    glyphs[1] = inPalette.data();
    std::unique_ptr<Content> paletted(Font::create(palette.data(), heights.data(), widths.data(), glyphs.data()));
    EXPECT_EQ(shadesOf(*paletted->font(), 0, 1), (std::vector<uint8_t>{8, 20, 0}));

    // Without a palette, these palette colours are matched against the ramp and refused.
    EXPECT_EQ(messageOf([&] {
                  std::unique_ptr<Content>(Font::create(nullptr, heights.data(), widths.data(), glyphs.data()));
              }),
              "style 0, character 1 has a colour that is no shade of the built-in ramp");
}

TEST(FontText, widthIsWidthPlusSpacingPerCharacterAndTheWidestLineCounts)
{
    FontData data;
    data.heights[1] = 2;
    data.widths[256 + 'A'] = 3;
    data.widths[256 + 'B'] = 2;
    data.widths[256 + 1] = 9;
    // Spacing index 1 is set both horizontally and vertically; text drawn in style 1 uses it.
    data.spacings[1] = 1;
    data.spacings[8 + 1] = 1;
    std::unique_ptr<Content> content =
        entry(shippedFont(data, {{256 + 'A', {1, 1, 1, '\x80', '\x80'}}, {256 + 'B', {'\x80', 2, 2, '\x80'}}}), "font");
    Font* font = content->font();
    // 'A' adds 3 + 1 and 'B' adds 2 + 1, giving 7; the spacing after the last character counts.
    EXPECT_EQ(font->textWidth(1, "AB"), 7);
    // Character 1 adds nothing to the width, even though its stored width is 9.
    EXPECT_EQ(font->textWidth(1, "A\x01"
                                 "B"),
              7);
    // Each line is measured on its own, and the widest, "AB", gives 7.
    EXPECT_EQ(font->textWidth(1, "B\nAB\nA"), 7);
    EXPECT_EQ(font->textWidth(1, ""), 0);

    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint8_t[]> image(font->render(1, "AB\nB", &width, &height));
    ASSERT_EQ(width, 7u);
    ASSERT_EQ(height, 5u);
    auto shadeAt = [&](unsigned int x, unsigned int y) {
        const uint8_t* pixel = image.get() + 4 * (y * width + x);
        // A pixel is turned back into a shade by matching it against ramp colours 1 to 8; anything
        // else counts as 0.
        for (unsigned int shade = 1; shade <= 8; ++shade)
            if (std::equal(pixel, pixel + 4, Font::rampColour(shade).begin()))
                return shade;
        return 0u;
    };
    std::vector<unsigned int> shades;
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            shades.push_back(shadeAt(x, y));
    // 'A' draws row 0 at x 0 to 2. 'B' starts at x 4, after 3 + 1, and fills x 4 and 5 in row 1.
    // The second line starts at y 3, so its 'B' row lands at y 4.
    EXPECT_EQ(shades, (std::vector<unsigned int>{1, 1, 1, 0, 0, 0, 0, //
                                                 0, 0, 0, 0, 2, 2, 0, //
                                                 0, 0, 0, 0, 0, 0, 0, //
                                                 0, 0, 0, 0, 0, 0, 0, //
                                                 2, 2, 0, 0, 0, 0, 0}));
    // Text made only of character 1 renders no image at all.
    EXPECT_EQ(font->render(1, "\x01", &width, &height), nullptr);
}

namespace {

// A font in the layout the game ships: the glass colours in the first 0x40 bytes, the characters
// below 32 of a style sharing one empty glyph (style 0's stored as 0, "as the character before"),
// letters of their own, width-0 characters with blank rows of their own, and character 255 without
// data, pointing where the next style starts.
FontData gameLayout()
{
    FontData data;
    data.heights = {2, 3, 2, 4, 2, 5};
    for (unsigned int style = 0; style < 6; ++style) {
        const unsigned int height = data.heights[style];
        const auto at = [&] { return static_cast<uint32_t>(data.glyphData.size()); };
        // The style's empty glyph is one 0x80 per row, placed before its characters.
        const uint32_t empty = at();
        data.glyphData.insert(data.glyphData.end(), height, '\x80');
        for (unsigned int c = 0; c < 256; ++c) {
            const unsigned int k = 256 * style + c;
            if (c < 32) {
                // For style 0, a stored 0 resolves to the end of the header, where its empty glyph
                // is the first data.
                data.offsets[k] = style == 0 ? 0 : empty;
                continue;
            }
            if (c == 255)
                continue;
            data.offsets[k] = at();
            // Characters that are multiples of 7 get width 0; the others get widths 2 to 4.
            data.widths[k] = static_cast<uint8_t>(c % 7 == 0 ? 0 : 2 + c % 3);
            if (data.widths[k] > 0)
                for (unsigned int y = 0; y < height; ++y) {
                    // Each row is a shade, a one-pixel skip, another shade, and the end byte.
                    data.glyphData.push_back(static_cast<char>(1 + (c + y) % 8));
                    data.glyphData.push_back(static_cast<char>(0x81));
                    data.glyphData.push_back(static_cast<char>(1 + y % 8));
                    data.glyphData.push_back('\x80');
                }
            else
                data.glyphData.insert(data.glyphData.end(), height, '\x80');
        }
    }
    for (unsigned int style = 0; style < 6; ++style)
        data.offsets[256 * style + 255] = style < 5 ? data.offsets[256 * (style + 1)] : data.glyphData.size();
    // Style 1's empty glyph sits right after style 0's character 255.
    data.offsets[256 + 0] = data.offsets[255];
    return data;
}

Bytes withGlass(Bytes font)
{
    // The values 25 and 50 stay; bytes 8 to 15 get values that recognition allows.
    const uint8_t glass[16] = {25, 0, 0, 0, 50, 0, 0, 0, 10, 0, 0, 0, 50, 63, 63, 0};
    std::copy(std::begin(glass), std::end(glass), font.begin());
    return font;
}

} // namespace

TEST(FontLayout, aFontInTheGamesLayoutComesBackByteForByte)
{
    const FontData shipped = gameLayout();
    FontData gap = shipped;
    // A byte after the rows of character 40 that no glyph shows.
    gap.glyphData.insert(gap.glyphData.begin() + gap.offsets[41], '\x55');
    // Offsets from character 41 on move by one byte so they stay on their own glyphs.
    for (unsigned int k = 41; k < 1536; ++k)
        ++gap.offsets[k];
    FontData nothingAtZero = shipped;
    // Every glyph moves one byte back behind an extra 0x80, so no stored offset is 0 any more.
    for (uint32_t& offset : nothingAtZero.offsets)
        offset += 1;
    nothingAtZero.glyphData.insert(nothingAtZero.glyphData.begin(), '\x80');
    const std::pair<const char*, Bytes> cases[] = {
        {"shipped", withGlass(fontBytes(shipped))},
        {"with a gap", withGlass(fontBytes(gap))},
        {"with a byte in front", fontBytes(nothingAtZero)},
    };
    for (const auto& [name, bytes] : cases) {
        std::unique_ptr<Content> content = entry(bytes, "font entry");
        ASSERT_EQ(content->type(), Content::FONT) << name;
        const Font::Data data = content->font()->decode();
        // Every style says the same of its data: character 255 has none, the others do.
        for (unsigned int style = 0; style < 6; ++style) {
            EXPECT_FALSE(data.hasData[256 * style + 255]) << name << " style " << style;
            EXPECT_TRUE(data.hasData[256 * style + 7]) << name << " style " << style;
            // Characters 0 to 31 of each style share that style's character 0 glyph.
            EXPECT_EQ(data.shares[256 * style + 31], static_cast<int>(256 * style)) << name;
        }
        std::unique_ptr<Content> again(Font::create(data));
        // Encoding the decoded data reproduces each variant exactly, including the gap byte and
        // the first 16 bytes.
        EXPECT_EQ(bytesOf(*again), bytes) << name;
    }
}

TEST(FontLayout, identicalGlyphsShareAndAnEditedSharingGlyphGetsDataOfItsOwn)
{
    Font::Data data;
    data.heights = {3, 3, 3, 3, 3, 3};
    for (unsigned int c : {65u, 66u, 67u}) {
        data.widths[c] = 2;
        data.hasData[c] = true;
        data.shades[c] = {1, 0, 0, 2, 3, 3};
    }
    std::unique_ptr<Content> created(Font::create(data));
    Font* font = created->font();
    // Identical shades are written once, and the later glyphs take the first one's offset.
    EXPECT_EQ(font->offset(0, 66), font->offset(0, 65));
    EXPECT_EQ(font->offset(0, 67), font->offset(0, 65));

    Font::Data decoded = font->decode();
    // decode records that 66 shares 65's data.
    EXPECT_EQ(decoded.shares[66], 65);
    decoded.shades[66][0] = 4;
    std::unique_ptr<Content> edited(Font::create(decoded));
    // The edited glyph gets data of its own, while 67 still shares 65.
    EXPECT_NE(edited->font()->offset(0, 66), edited->font()->offset(0, 65));
    EXPECT_EQ(edited->font()->offset(0, 67), edited->font()->offset(0, 65));
    EXPECT_EQ(edited->font()->decode().shades[66], decoded.shades[66]);
    // The new glyph takes 8 bytes: {4, end}, {0x81, 2, end} and {3, 3, end}.
    EXPECT_EQ(edited->size(), created->size() + 8);
}
