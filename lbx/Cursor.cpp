// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Cursor.h"

#include "lbx/Palette.h"
#include "lbx/Write.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// Layout, exactly 12544 bytes:
//      0  1024      256 DAC records: lead byte 1, then red, green, blue as 6-bit values
//   1024  20 × 576  20 images of 24 rows of 24 palette indices; index 0 is transparent
namespace tazek::Lbx {

namespace {

// 256 DAC records of 4 bytes each.
const unsigned int paletteBytes = 1024;
const unsigned int imagePixels = Content::Cursor::SIDE * Content::Cursor::SIDE;
// 1024 + 20 × 576 = 12544, the only size the constructor accepts.
const unsigned int entrySize = paletteBytes + Content::Cursor::IMAGES * imagePixels;
const uint8_t leadByte = 1;

// Decoded with the fake palette, every stored index shows as a colour of its own, which the
// encoder looks up again: the images come back with the same indices under `palette`.
Content* reencode(Content::Write& write, const uint8_t* palette, const Content::Cursor& cursor)
{
    std::unique_ptr<uint8_t[]> fake(Content::Palette::fake());
    std::array<std::unique_ptr<uint8_t[]>, Content::Cursor::IMAGES> images;
    std::array<const uint8_t*, Content::Cursor::IMAGES> pointers{};
    // Each image is decoded with the fake palette and kept alive in `images` until create has read
    // every pixel.
    for (unsigned int i = 0; i < Content::Cursor::IMAGES; ++i) {
        images[i].reset(cursor.gen(i, fake.get()));
        pointers[i] = images[i].get();
    }
    // The real `palette` supplies the DAC bytes written, while the fake one is the lookup palette.
    // This way each pixel maps back to the index it came from.
    Content::Cursor::create(write, palette, pointers.data(), fake.get());
    return Content::AbstractContent::genContent(write, Content::CURSOR);
}

} // namespace

Content::Cursor::Cursor(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    // Both the exact size and a lead byte of 1 in all 256 records are required. An entry failing
    // either is left invalid, so detection moves on to the next kind.
    if (size != entrySize)
        return;
    for (unsigned int at = 0; at < paletteBytes; at += 4)
        if (read1(at) != leadByte)
            return;
    valid_ = true;
}

std::string Content::Cursor::info()
{
    return "";
}

uint8_t* Content::Cursor::palette()
{
    // Built on first use and cached, so the returned pointer stays valid as long as the cursor
    // does.
    if (!palette_) {
        auto built = std::make_unique<uint8_t[]>(paletteBytes);
        for (unsigned int at = 0; at < paletteBytes; at += 4) {
            // Each stored channel goes through Palette::fromDac. Alpha is set to 255, so every
            // palette colour is opaque.
            built[at] = Palette::fromDac(read1(at + 1));
            built[at + 1] = Palette::fromDac(read1(at + 2));
            built[at + 2] = Palette::fromDac(read1(at + 3));
            built[at + 3] = 255;
        }
        palette_ = std::move(built);
    }
    return palette_.get();
}

uint8_t* Content::Cursor::paletteCopy()
{
    const uint8_t* own = palette();
    // The copy is allocated with new[], so the caller releases it with delete[].
    auto* copy = new uint8_t[paletteBytes];
    std::memcpy(copy, own, paletteBytes);
    return copy;
}

void Content::Cursor::setPalette(uint8_t* palette)
{
    // Cached images were decoded with the previous palette, so all are dropped. Clearing
    // imagePointers_ keeps pixarray's array from pointing at freed images.
    for (std::unique_ptr<uint8_t[]>& image : images_)
        image.reset();
    imagePointers_.fill(nullptr);
    paletteInUse_ = palette;
}

void Content::Cursor::checkImage(unsigned int i) const
{
    if (i >= IMAGES)
        throw std::runtime_error("invalid cursor image " + std::to_string(i) + " for " + name_ + " (images are 0 to " +
                                 std::to_string(IMAGES - 1) + ")");
}

uint8_t* Content::Cursor::get(unsigned int i)
{
    checkImage(i);
    // Decoded lazily and cached. paletteInUse_ stays null until setPalette, and then the entry's
    // own palette is used.
    if (!images_[i])
        images_[i].reset(gen(i, paletteInUse_ ? paletteInUse_ : palette()));
    return images_[i].get();
}

uint8_t** Content::Cursor::pixarray()
{
    // Refreshes all 20 pointers, decoding any image not yet cached.
    for (unsigned int i = 0; i < IMAGES; ++i)
        imagePointers_[i] = get(i);
    return imagePointers_.data();
}

uint8_t* Content::Cursor::gen(unsigned int i, const uint8_t* palette) const
{
    checkImage(i);
    // make_unique value-initialises the buffer to zero. Pixels with index 0 are skipped below and
    // stay all-zero, with alpha 0.
    auto image = std::make_unique<uint8_t[]>(imagePixels * 4);
    // Image i starts after the palette at 1024 + 576·i, so image 2 starts at 2176.
    const unsigned int start = paletteBytes + imagePixels * i;
    for (unsigned int k = 0; k < imagePixels; ++k) {
        uint8_t index = read1(start + k);
        if (index != 0)
            std::memcpy(image.get() + 4 * k, palette + 4 * index, 4);
    }
    return image.release();
}

Content* Content::Cursor::create(const uint8_t* palette, const uint8_t* const* images)
{
    Write write;
    // These images were drawn with the same palette that is written, so it serves as both the DAC
    // source and the lookup palette.
    create(write, palette, images, palette);
    return genContent(write, CURSOR);
}

Content* Content::Cursor::create(const uint8_t* palette, Content* content)
{
    Write write;
    // Only the palette changes; reencode keeps every stored index of the old entry.
    return reencode(write, palette, *content->cursor());
}

Content* Content::Cursor::createDebug(Content* content)
{
    Cursor* cursor = content->cursor();
    Write write;
    // The Write is given the original bytes to compare the re-encoded ones against.
    write.setDebug("cursor", content->data(), content->size());
    // With the cursor's own palette as the target, a faithful round trip reproduces the input byte
    // for byte.
    return reencode(write, cursor->palette(), *cursor);
}

void Content::Cursor::create(Write& write, const uint8_t* palette, const uint8_t* const* images,
                             const uint8_t* pixelPalette)
{
    std::unique_ptr<uint8_t[]> dac(Palette::pal2dac(palette, leadByte));
    // Written one byte at a time, giving the 1024-byte palette area that the constructor checks
    // for.
    for (unsigned int at = 0; at < paletteBytes; ++at)
        write.add1("palette", dac[at]);
    // From index 1 on: 0 is the transparent index, never a colour.
    const Palette::Lookup lookup(pixelPalette, 1);
    for (unsigned int i = 0; i < IMAGES; ++i) {
        for (unsigned int k = 0; k < imagePixels; ++k) {
            const uint8_t* pixel = images[i] + 4 * k;
            // Only alpha decides transparency. Any non-zero alpha is looked up as a colour, and
            // alpha 0 writes index 0 whatever the colour bytes hold.
            if (pixel[3] != 0)
                write.add1("color", lookup.find(pixel));
            else
                write.add1("transparent", 0);
        }
    }
}

} // namespace tazek::Lbx
