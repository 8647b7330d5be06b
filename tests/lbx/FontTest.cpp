#include "lbx/Font.h"

#include "lbx/Content.h"
#include "tests/support/Entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using tazek::Lbx::Content;
using Font = Content::Font;
using namespace tazek::Test;

namespace {

const unsigned int headerSize = 9116;

// The numbers of a font entry; offsets are stored values, counted from the end of the header.
struct FontData
{
    std::vector<uint16_t> heights = std::vector<uint16_t>(6, 0);
    std::vector<uint8_t> widths = std::vector<uint8_t>(1536, 0);
    std::vector<uint32_t> offsets = std::vector<uint32_t>(1536, 0);
    Bytes glyphData;
};

Bytes fontBytes(const FontData& font)
{
    Bytes bytes;
    put4(bytes, 25);
    put4(bytes, 50);
    bytes.resize(114, 0);
    bytes.resize(363, 8);
    bytes.resize(1388, 0);
    for (uint16_t height : font.heights)
        put2(bytes, height);
    bytes.resize(1436, 0);
    for (uint8_t width : font.widths)
        put1(bytes, width);
    for (uint32_t offset : font.offsets)
        put4(bytes, offset);
    bytes.insert(bytes.end(), font.glyphData.begin(), font.glyphData.end());
    return bytes;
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
        Bytes bytes = fontBytes(FontData());
        c.change(bytes);
        EXPECT_EQ(entry(bytes, "font entry")->type() == Content::FONT, c.font) << c.what;
    }
}

TEST(FontRead, heightsAndWidthsAreReadPerFontAndCharacter)
{
    FontData data;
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
    EXPECT_EQ(font->info(), "");
}

TEST(FontRead, aZeroOffsetTakesTheOffsetOfTheNearestEarlierCharacterWithData)
{
    FontData data;
    data.offsets[32] = 10;      // font 0: characters 0 to 31 share character 0's offset
    data.offsets[256 + 5] = 40; // font 1: characters 6 to 9 share character 5's
    data.offsets[256 + 10] = 50;
    data.offsets[256 * 3] = 60; // font 3, character 0: the end of font 2
    data.glyphData = Bytes(64, 0);
    std::unique_ptr<Content> content = entry(fontBytes(data), "font entry");
    Font* font = content->font();

    EXPECT_EQ(font->offset(0, 0), headerSize);
    EXPECT_EQ(font->offset(0, 20), font->offset(0, 0));
    EXPECT_EQ(font->offset(0, 32), headerSize + 10);
    EXPECT_EQ(font->offset(0, 255), headerSize + 10);
    EXPECT_EQ(font->offset(1, 8), headerSize + 40);
    EXPECT_EQ(font->offset(1, 10), headerSize + 50);
    EXPECT_EQ(font->offset(2, 256), font->offset(3, 0));
    EXPECT_EQ(font->offset(3, 0), headerSize + 60);
    // Font 5's character 0 stores 0, so font 4 ends where its own last glyph starts.
    EXPECT_EQ(font->offset(4, 256), font->offset(4, 255));
    EXPECT_EQ(font->offset(5, 256), content->size());
}

TEST(FontRead, offsetsBeyondTheEntryAreReportedAsTheyAreStored)
{
    FontData data;
    data.offsets[0] = 1000;
    data.offsets[1] = 0xFFFFFFF0;
    std::unique_ptr<Content> content = entry(fontBytes(data), "font entry");
    Font* font = content->font();

    EXPECT_EQ(font->offset(0, 0), headerSize + 1000);
    EXPECT_EQ(font->offset(0, 1), 0xFFFFFFFFu);
}

TEST(FontRead, aGlyphIsATransparentImageOfItsWidthAndTheFontHeight)
{
    FontData data;
    data.heights[1] = 9;
    data.widths[256 + 65] = 7;
    data.glyphData = Bytes(16, 0x55);
    std::unique_ptr<Content> content = entry(fontBytes(data), "font entry");
    Font* font = content->font();

    std::unique_ptr<uint8_t[]> glyph(font->glyph(1, 65));
    EXPECT_EQ(std::vector<uint8_t>(glyph.get(), glyph.get() + 252), std::vector<uint8_t>(252, 0));
    std::unique_ptr<uint8_t[]> blank(font->glyph(1, 66));
    EXPECT_NE(blank, nullptr);
}

TEST(FontRead, fontsAbove5AndCharactersAbove255AreRefusedByName)
{
    std::unique_ptr<Content> content = entry(fontBytes(FontData()), "font entry");
    Font* font = content->font();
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
    for (const auto& c : cases)
        EXPECT_EQ(messageOf(c.action), c.message);
}

TEST(FontCreate, aCreatedFontIsTheBareHeaderAndReadsBackItsSizes)
{
    std::vector<uint16_t> heights = {8, 9, 10, 11, 12, 65535};
    std::vector<uint8_t> widths(1536);
    for (unsigned int k = 0; k < widths.size(); ++k)
        widths[k] = static_cast<uint8_t>(k * 7);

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
            EXPECT_EQ(font->offset(f, c), headerSize);
        }
    }
}

TEST(FontCreate, debugCreationOfAFontWithoutGlyphDataGivesTheSameBytes)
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
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again->type(), Content::FONT);
    // Unchecked bytes are written as 0, so only the checked ones come back.
    bytes[8] = bytes[400] = bytes[1400] = 0;
    EXPECT_EQ(bytesOf(*again), bytes);
}

TEST(FontCreate, debugCreationStopsAtTheFirstCharacterWithGlyphData)
{
    FontData data;
    data.offsets[66] = 10; // character 65 of font 0 holds 10 bytes
    for (unsigned int f = 1; f < 6; ++f)
        data.offsets[256 * f] = 10;
    data.glyphData = Bytes(10, 1);
    std::unique_ptr<Content> original = entry(fontBytes(data), "font entry");

    testing::internal::CaptureStderr();
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(original->debugCreate()); }), "debug font 0 - glyph  65");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug font 0 - glyph  65 - is     0, should be    10  'size'\n");
}

TEST(FontCreate, debugCreationComparesGlyphsOnlyWithBytesInsideTheEntry)
{
    FontData data;
    data.offsets[0] = 4;    // character 0 starts inside the glyph data...
    data.offsets[1] = 5000; // ...and runs on far past the end of the entry
    data.offsets[2] = 0xFFFFFFF0;
    data.glyphData = Bytes(8, 1);
    std::unique_ptr<Content> original = entry(fontBytes(data), "font entry");

    testing::internal::CaptureStderr();
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(original->debugCreate()); }), "debug font 0 - glyph   0");
    // Offsets past the entry's end are differences of their own: the re-created font has none.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "debug font - is  9124, should be 14116  'font 0 - glyph   1 offset'\n"
              "debug font - is  9124, should be 4294967295  'font 0 - glyph   2 offset'\n"
              "debug font 0 - glyph   0 - is     0, should be     4  'size'\n");
}

TEST(FontCreate, debugCreationOfAnotherTypeNamesBothTypes)
{
    std::unique_ptr<Content> text = entry(Bytes{0, 0, 30, 0}, "font entry");
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(Font::createDebug(text.get())); }),
              "font entry is of type text , not font");
}
