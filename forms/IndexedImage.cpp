// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/IndexedImage.h"

#include "forms/Convert.h"
#include "forms/ImageHeader.h"
#include "forms/PngWriter.h"
#include "lbx/Cursor.h"
#include "lbx/Palette.h"
#include "lbx/Write.h"

#include <QImage>
#include <QImageReader>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace tazek::Tool {

namespace {

using Lbx::Content;

unsigned int checkedFrame(int frame, unsigned int count)
{
    // A negative frame converts to a huge unsigned value and is refused as well: -2 is out of
    // range just like count.
    if (unsigned(frame) >= count)
        throw std::runtime_error("invalid frame index '" + std::to_string(frame) + "'");
    return unsigned(frame);
}

std::unique_ptr<uint8_t[]> fakePalette()
{
    // Ownership of the buffer Palette::fake() returns is taken here and released with delete[].
    return std::unique_ptr<uint8_t[]>(Content::Palette::fake());
}

} // namespace

IndexedImage IndexedImage::fromPicture(const IndexedPicture& picture)
{
    IndexedImage image;
    image.width = picture.width();
    image.height = picture.height();
    // Only frame 0 is copied, width times height bytes of it.
    image.pixels.assign(picture.frame(0), picture.frame(0) + size_t{image.width} * image.height);
    image.transparent = picture.transparent();
    image.setColors(picture.palette());
    return image;
}

IndexedImage IndexedImage::fromGraphic(Content::Graphic& graphic, const uint8_t* palette, int frame)
{
    const IndexedPicture all = IndexedPicture::ofGraphic(graphic, palette);
    // A negative frame selects the whole sheet of frames; any other value selects that single
    // frame.
    return fromPicture(frame < 0 ? all.sheet() : all.single(checkedFrame(frame, all.count())));
}

void IndexedImage::setColors(const uint8_t* palette)
{
    // All 1024 bytes are copied, then the palette's own alpha is replaced. The entry equal to
    // `transparent` gets alpha 0 and every other entry 255, so `transparent` must be set before
    // this call.
    std::memcpy(colors.data(), palette, colors.size());
    for (int i = 0; i < 256; ++i)
        colors[i * 4 + 3] = i == transparent ? 0 : 255;
}

IndexedImage IndexedImage::fromCursor(Content::Cursor& cursor, int image)
{
    std::unique_ptr<uint8_t[]> own(cursor.paletteCopy());
    const IndexedPicture all = IndexedPicture::ofCursor(cursor, own.get());
    IndexedImage result = fromPicture(image < 0 ? all.sheet() : all.single(checkedFrame(image, all.count())));
    // Index 0 is the set's transparent index, also where every pixel is drawn; no drawn pixel uses it.
    result.transparent = 0;
    // setColors runs again so the alpha follows the transparent index just changed to 0.
    result.setColors(own.get());
    return result;
}

std::vector<char> IndexedImage::png() const
{
    // The writer asks for each row by y; rows lie `width` bytes apart in `pixels`.
    return PngWriter::indexed(width, height, colors.data(),
                              [this](uint32_t y) { return pixels.data() + size_t{y} * width; });
}

void IndexedImage::write(const std::string& path) const
{
    const std::vector<char> bytes = png();
    Lbx::Content::Write::write(path, bytes.data(), static_cast<unsigned int>(bytes.size()));
}

bool IndexedImage::isIndexed(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    // imageFormat() comes from the header alone; nothing is decoded.
    const QImage::Format format = reader.imageFormat();
    return format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
}

IndexedImage IndexedImage::read(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    ImageHeader::checked(reader, path);
    QImage image;
    if (!reader.read(&image))
        throw std::runtime_error("could not read image '" + path + "' (" + reader.errorString().toStdString() + ")");
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(QImage::Format_Indexed8);
    if (image.format() != QImage::Format_Indexed8)
        throw std::runtime_error("image '" + path + "' is no indexed (palette) PNG");
    IndexedImage result;
    result.width = static_cast<uint32_t>(image.width());
    result.height = static_cast<uint32_t>(image.height());
    result.pixels.resize(size_t(result.width) * result.height);
    // Rows are copied one at a time because QImage pads each scanline to 4 bytes. A width of 5 has
    // 8 bytes per line.
    for (uint32_t y = 0; y < result.height; ++y)
        std::memcpy(result.pixels.data() + size_t(y) * result.width, image.constScanLine(static_cast<int>(y)),
                    result.width);
    const QVector<QRgb> table = image.colorTable();
    // A table may hold fewer than 256 entries. The first fully transparent entry becomes the
    // transparent index, and any later ones are ignored.
    for (int i = 0; i < table.size() && i < 256; ++i) {
        uint8_t* c = result.colors.data() + i * 4;
        c[0] = static_cast<uint8_t>(qRed(table[i]));
        c[1] = static_cast<uint8_t>(qGreen(table[i]));
        c[2] = static_cast<uint8_t>(qBlue(table[i]));
        c[3] = static_cast<uint8_t>(qAlpha(table[i]));
        if (c[3] == 0 && result.transparent == NO_TRANSPARENT)
            result.transparent = i;
    }
    return result;
}

IndexedImage::FakeFrames IndexedImage::fakeFrames(uint32_t cellWidth, uint32_t cellHeight, uint32_t count) const
{
    uint32_t columns = 0;
    uint32_t rows = 0;
    Convert::grid(count, &columns, &rows);
    // A larger picture would lose what is drawn outside the cells.
    if (uint64_t(columns) * cellWidth != width || uint64_t(rows) * cellHeight != height)
        throw std::runtime_error("picture is " + std::to_string(width) + "x" + std::to_string(height) +
                                 " pixels, but " + std::to_string(count) + " frames of " + std::to_string(cellWidth) +
                                 "x" + std::to_string(cellHeight) + " need " + std::to_string(columns * cellWidth) +
                                 "x" + std::to_string(rows * cellHeight));
    std::unique_ptr<uint8_t[]> fake = fakePalette();
    std::vector<std::vector<uint8_t>> frames(count, std::vector<uint8_t>(size_t(cellWidth) * cellHeight * 4));
    for (uint32_t k = 0; k < count; ++k) {
        // Take 4 columns, cells 10 by 8 and a picture 40 wide. Frame 5 is at row 1, column 1, so
        // its origin is 1*8*40 + 10 = 330.
        const size_t origin = size_t(k / columns) * cellHeight * width + size_t(k % columns) * cellWidth;
        for (uint32_t y = 0; y < cellHeight; ++y) {
            for (uint32_t x = 0; x < cellWidth; ++x) {
                const uint8_t index = pixels[origin + size_t(y) * width + x];
                uint8_t* out = frames[k].data() + (size_t(y) * cellWidth + x) * 4;
                if (index == transparent)
                    continue; // stays transparent black
                // Each pixel is written as 4 bytes copied from the fake palette at index*4.
                std::memcpy(out, fake.get() + index * 4, 4);
            }
        }
    }
    return frames;
}

std::array<uint8_t, 1024> IndexedImage::opaqueColors() const
{
    std::array<uint8_t, 1024> opaque = colors;
    // Every alpha is set to 255, including that of the transparent index.
    for (unsigned int i = 0; i < 256; ++i)
        opaque[i * 4 + 3] = 255;
    return opaque;
}

namespace {

std::vector<uint8_t*> pointers(IndexedImage::FakeFrames& frames)
{
    // The pointers stay valid only while `frames` is not resized.
    std::vector<uint8_t*> result;
    for (auto& frame : frames)
        result.push_back(frame.data());
    return result;
}

Content* contentOf(Content::Write& write, const std::string& type)
{
    // The generated bytes pass to the new Content together with the writer's size.
    std::unique_ptr<char[]> bytes(write.gen());
    return new Content("created " + type, bytes.release(), write.size());
}

} // namespace

size_t IndexedImage::palettePartStart(const Content::Graphic::Header& header)
{
    // With 3 frames this gives 12 + 16 + 4 = 32.
    return 12 + 4 * (size_t(header.frames) + 1) + 4;
}

Content* IndexedImage::encodeGraphic(FakeFrames& frames, const Content::Graphic::Header& header, const uint8_t* palette)
{
    std::vector<uint8_t*> framePointers = pointers(frames);
    std::unique_ptr<uint8_t[]> fake = fakePalette();
    std::array<uint8_t, 1024> part{};
    // `palette` is read as a full 1024 bytes.
    std::memcpy(part.data(), palette, part.size());
    Content::Write write;
    // Each frame gets its own writer.
    std::vector<Content::Write> frameWrites(header.frames);
    Content::Graphic::create(write, frameWrites, framePointers.data(), fake.get(), header, part.data());
    return contentOf(write, "graphic");
}

Content* IndexedImage::encodeCursor(FakeFrames& images, const uint8_t* palette)
{
    // A cursor set needs exactly Content::Cursor::IMAGES images.
    if (images.size() != Content::Cursor::IMAGES)
        throw std::runtime_error("a cursor set needs 20 images");
    std::vector<uint8_t*> imagePointers = pointers(images);
    std::unique_ptr<uint8_t[]> fake = fakePalette();
    Content::Write write;
    Content::Cursor::create(write, palette, imagePointers.data(), fake.get());
    return contentOf(write, "cursor");
}

} // namespace tazek::Tool
