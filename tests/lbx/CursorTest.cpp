// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Cursor.h"

#include "lbx/Content.h"
#include "lbx/Palette.h"
#include "tests/support/Entries.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using tazek::Lbx::Content;
using Cursor = Content::Cursor;
using namespace tazek::Test;

namespace {

// One decoded cursor image: 24 × 24 pixels of 4 bytes each, 2304 bytes. The 576 pixels per image
// in CursorData match 24 × 24.
const unsigned int imageBytes = 24 * 24 * 4;

using Color = std::array<uint8_t, 4>;

// Colour k is (k mod 64, k div 64, 5) in DAC values: all 256 differ. Pixel k of image i holds
// index (7i + k) mod 256, so every image has transparent pixels.
struct CursorData
{
    // Stored 6-bit DAC colours, one triple per palette index. cursorBytes writes each triple as a
    // 4-byte record behind a lead byte.
    std::vector<std::array<uint8_t, 3>> dac = std::vector<std::array<uint8_t, 3>>(256);
    // Twenty images of 576 one-byte palette indices, stored image after image with no separator.
    std::vector<uint8_t> indices = std::vector<uint8_t>(20 * 576);

    CursorData()
    {
        // Worked example: k = 200 gives (8, 3, 5). The palette test expects this scaled by 4, as
        // (32, 12, 20).
        for (unsigned int k = 0; k < 256; ++k)
            dac[k] = {static_cast<uint8_t>(k % 64), static_cast<uint8_t>(k / 64), 5};
        // The uint8_t cast wraps the index, so image 1 reaches index 0 at pixel 249, because 7 +
        // 249 = 256.
        for (unsigned int i = 0; i < 20; ++i)
            for (unsigned int k = 0; k < 576; ++k)
                indices[576 * i + k] = static_cast<uint8_t>(7 * i + k);
    }
};

// A cursor entry is 256 records of lead byte 1 and three DAC channels (1024 bytes), then the 11520
// index bytes: 12544 bytes in all, the exact size recognition demands.
Bytes cursorBytes(const CursorData& cursor = CursorData())
{
    Bytes bytes;
    for (const auto& color : cursor.dac) {
        put1(bytes, 1);
        for (uint8_t channel : color)
            put1(bytes, channel);
    }
    for (uint8_t index : cursor.indices)
        put1(bytes, index);
    return bytes;
}

Color pixel(const uint8_t* image, unsigned int k)
{
    // Reads the four channels of pixel k from an RGBA buffer. It serves a decoded image and a
    // palette alike.
    return {image[4 * k], image[4 * k + 1], image[4 * k + 2], image[4 * k + 3]};
}

std::unique_ptr<uint8_t[]> paletteOf(Color color)
{
    // A 1024-byte RGBA palette whose 256 entries all hold the same colour, so every nonzero index
    // decodes to it.
    auto palette = std::make_unique<uint8_t[]>(1024);
    for (unsigned int k = 0; k < 256; ++k)
        std::memcpy(palette.get() + 4 * k, color.data(), 4);
    return palette;
}

} // namespace

TEST(CursorRecognition, onlyEntriesOfExactly12544BytesWithEveryLeadByte1AreCursors)
{
    const struct
    {
        std::string what;
        std::function<void(Bytes&)> change;
        bool cursor;
    } cases[] = {
        {"a well-formed entry", [](Bytes&) {}, true},
        {"images of any bytes", [](Bytes& b) { std::memset(b.data() + 1024, 0xFF, 11520); }, true},
        {"one byte short", [](Bytes& b) { b.pop_back(); }, false},
        {"one byte more", [](Bytes& b) { b.push_back(0); }, false},
        {"first lead byte 0", [](Bytes& b) { b[0] = 0; }, false},
        {"last lead byte 2", [](Bytes& b) { b[1020] = 2; }, false},
    };
    // Each case starts from fresh well-formed bytes, so only its own change decides whether the
    // entry is a cursor. The lead bytes checked sit at 0 and 1020 (4 × 255).
    for (const auto& c : cases) {
        Bytes bytes = cursorBytes();
        c.change(bytes);
        EXPECT_EQ(entry(bytes, "cursor entry")->type() == Content::CURSOR, c.cursor) << c.what;
    }
}

TEST(CursorRecognition, theDescriptionEndsAfterTheSize)
{
    // The expected description is the type, the size 12544 and trailing spaces, with nothing after
    // them.
    EXPECT_EQ(entry(cursorBytes(), "cursor entry")->info(), " cursor      12544    ");
}

TEST(CursorDecode, theOwnPaletteIsTheStoredColoursInEightBitsAndOpaque)
{
    std::unique_ptr<Content> content = entry(cursorBytes(), "cursor entry");
    Cursor* cursor = content->cursor();
    // Palette entry k is its DAC triple times 4, with alpha 255. Index 63 has red 63 × 4 = 252,
    // and every blue is 5 × 4 = 20.
    const uint8_t* palette = cursor->palette();
    EXPECT_EQ(pixel(palette, 0), (Color{0, 0, 20, 255}));
    EXPECT_EQ(pixel(palette, 200), (Color{8 * 4, 3 * 4, 20, 255}));
    EXPECT_EQ(pixel(palette, 63), (Color{252, 0, 20, 255}));

    // paletteCopy returns a fresh 1024-byte buffer that the caller owns. It is a different pointer
    // from the cursor's own palette but equal in content.
    std::unique_ptr<uint8_t[]> copy(cursor->paletteCopy());
    EXPECT_NE(copy.get(), palette);
    EXPECT_EQ(std::memcmp(copy.get(), palette, 1024), 0);
}

TEST(CursorDecode, aStoredColourAbove63IsRefusedWhenThePaletteIsBuilt)
{
    CursorData data;
    // Colour 9 gets green 64, one past the 6-bit maximum. The entry is still recognised as a
    // cursor; the error comes from each call that needs the palette.
    data.dac[9][1] = 64;
    std::unique_ptr<Content> content = entry(cursorBytes(data), "cursor entry");
    ASSERT_EQ(content->type(), Content::CURSOR);
    EXPECT_EQ(messageOf([&] { content->cursor()->palette(); }), "invalid dac value (>63)");
    EXPECT_EQ(messageOf([&] { content->cursor()->get(0); }), "invalid dac value (>63)");
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(content->debugCreate()); }), "invalid dac value (>63)");
}

TEST(CursorDecode, index0IsTransparentAndOtherIndicesTakeTheWholePaletteEntry)
{
    std::unique_ptr<Content> content = entry(cursorBytes(), "cursor entry");
    Cursor* cursor = content->cursor();
    // Alpha 77 in the given palette shows that decoding copies all four channels of an entry.
    auto palette = paletteOf({10, 20, 30, 77});
    // Image 0 holds index k at pixel k; image 1 holds index 7 at pixel 0 and 0 at pixel 249.
    std::unique_ptr<uint8_t[]> image(cursor->gen(1, palette.get()));
    // Index 0 decodes to all-zero RGBA, whatever the palette holds at entry 0.
    EXPECT_EQ(pixel(image.get(), 249), (Color{0, 0, 0, 0}));
    EXPECT_EQ(pixel(image.get(), 0), (Color{10, 20, 30, 77}));

    // get(0) decodes with the cursor's own palette. Pixel 0 holds index 0 and pixel 5 holds index
    // 5.
    uint8_t* own = cursor->get(0);
    EXPECT_EQ(pixel(own, 0), (Color{0, 0, 0, 0}));
    EXPECT_EQ(pixel(own, 5), pixel(cursor->palette(), 5));
}

TEST(CursorDecode, imagesAreDecodedWithTheSetPaletteAndDecodedAgainAfterEachSet)
{
    std::unique_ptr<Content> content = entry(cursorBytes(), "cursor entry");
    Cursor* cursor = content->cursor();
    // get() caches its result, so a second call returns the same buffer. Pixel 10 of image 3 holds
    // index 7 × 3 + 10 = 31.
    uint8_t* first = cursor->get(3);
    EXPECT_EQ(cursor->get(3), first);
    EXPECT_EQ(pixel(first, 10), pixel(cursor->palette(), 31));

    auto red = paletteOf({252, 0, 0, 255});
    // After setPalette, the next get() decodes again with the new palette instead of returning the
    // cached colours.
    cursor->setPalette(red.get());
    EXPECT_EQ(pixel(cursor->get(3), 10), (Color{252, 0, 0, 255}));

    auto blue = paletteOf({0, 0, 252, 255});
    cursor->setPalette(blue.get());
    // pixarray exposes the same 20 buffers that get() returns, all decoded with the last palette
    // set.
    uint8_t** images = cursor->pixarray();
    for (unsigned int i = 0; i < 20; ++i) {
        EXPECT_EQ(images[i], cursor->get(i));
        EXPECT_EQ(pixel(images[i], 10), (Color{0, 0, 252, 255}));
    }
}

TEST(CursorDecode, imagesFrom20OnAreRefusedByName)
{
    std::unique_ptr<Content> content = entry(cursorBytes(), "cursor entry");
    Cursor* cursor = content->cursor();
    // The message names the entry and the valid range 0 to 19. The large index below is printed
    // exactly as it was passed.
    const std::string message = "invalid cursor image 20 for cursor entry (images are 0 to 19)";
    EXPECT_EQ(messageOf([&] { cursor->get(20); }), message);
    EXPECT_EQ(messageOf([&] { std::unique_ptr<uint8_t[]>(cursor->gen(20, cursor->palette())); }), message);
    EXPECT_EQ(messageOf([&] { cursor->get(4000000000u); }),
              "invalid cursor image 4000000000 for cursor entry (images are 0 to 19)");
}

TEST(CursorCreate, imagesDecodedWithTheOwnPaletteEncodeBackToTheSameBytes)
{
    Bytes bytes = cursorBytes();
    std::unique_ptr<Content> content = entry(bytes, "cursor entry");
    Cursor* cursor = content->cursor();

    // Re-encoding maps each decoded colour back to its index. The result matches byte for byte
    // because all 256 palette colours differ and transparent pixels go back to index 0.
    std::unique_ptr<Content> created(Cursor::create(cursor->palette(), cursor->pixarray()));
    EXPECT_EQ(created->type(), Content::CURSOR);
    EXPECT_EQ(bytesOf(*created), bytes);
}

TEST(CursorCreate, aColourFoundOnlyAtIndex0CannotBeEncoded)
{
    // Every entry is opaque black except entry 0, whose red is 252.
    auto palette = paletteOf({0, 0, 0, 255});
    palette[0] = 252;
    std::vector<std::unique_ptr<uint8_t[]>> images;
    std::vector<uint8_t*> pointers;
    for (unsigned int i = 0; i < 20; ++i) {
        // make_unique value-initialises, so every image starts as all-zero transparent pixels.
        // Only pixel 100 of image 4 is then made opaque.
        images.push_back(std::make_unique<uint8_t[]>(imageBytes));
        pointers.push_back(images.back().get());
    }
    const Color opaque = {253, 1, 2, 255};
    std::memcpy(images[4].get() + 4 * 100, opaque.data(), 4);

    // The colour matches no palette entry, and the error names its red, green and blue.
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(Cursor::create(palette.get(), pointers.data())); }),
              "color 253,1,2 not found in palette");
}

TEST(CursorCreate, anotherPaletteReplacesOnlyThePaletteRecords)
{
    Bytes bytes = cursorBytes();
    std::unique_ptr<Content> content = entry(bytes, "cursor entry");
    Cursor* cursor = content->cursor();

    // Creating from the content with its own palette reproduces the entry unchanged.
    std::unique_ptr<Content> same(Cursor::create(cursor->palette(), content.get()));
    EXPECT_EQ(bytesOf(*same), bytes);

    auto grey = paletteOf({128, 64, 255, 255});
    // Only the palette records change, each channel stored divided by 4 and truncated: 128 → 32,
    // 64 → 16, 255 → 63. The lead bytes at 4k and all image bytes stay as they were.
    std::unique_ptr<Content> recoloured(Cursor::create(grey.get(), content.get()));
    Bytes expected = bytes;
    for (unsigned int k = 0; k < 256; ++k) {
        expected[4 * k + 1] = 32;
        expected[4 * k + 2] = 16;
        expected[4 * k + 3] = 63;
    }
    EXPECT_EQ(bytesOf(*recoloured), expected);
}

TEST(CursorCreate, debugCreationReproducesTheEntryWithoutAReport)
{
    Bytes bytes = cursorBytes();
    std::unique_ptr<Content> content = entry(bytes, "cursor entry");

    // A debugCreate that reproduces the entry writes nothing to standard error.
    testing::internal::CaptureStderr();
    std::unique_ptr<Content> again(content->debugCreate());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again->type(), Content::CURSOR);
    EXPECT_EQ(bytesOf(*again), bytes);
}

TEST(CursorCreate, reEncodingLeavesTheCursorDecodingWithItsOwnPalette)
{
    std::unique_ptr<Content> content = entry(cursorBytes(), "cursor entry");
    Cursor* cursor = content->cursor();
    auto grey = paletteOf({128, 128, 128, 255});
    // Neither create with another palette nor createDebug changes how the source cursor decodes.
    std::unique_ptr<Content> recoloured(Cursor::create(grey.get(), content.get()));
    std::unique_ptr<Content> again(Cursor::createDebug(content.get()));

    EXPECT_EQ(pixel(cursor->get(3), 10), pixel(cursor->palette(), 31));
}

TEST(CursorCreate, reEncodingAnotherTypeNamesBothTypes)
{
    // The four bytes 0, 0, 30, 0 are recognised as text. Both forms of create refuse the entry,
    // naming it, its type and the type wanted.
    std::unique_ptr<Content> text = entry(Bytes{0, 0, 30, 0}, "cursor entry");
    auto grey = paletteOf({128, 128, 128, 255});
    const std::string message = "cursor entry is of type text , not cursor";
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(Cursor::createDebug(text.get())); }), message);
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(Cursor::create(grey.get(), text.get())); }), message);
}
