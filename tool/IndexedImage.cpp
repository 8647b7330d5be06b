/*
 * Converts between game pictures and 8-bit indexed images held as one index per pixel plus a
 * 256-entry RGBA color table. Graphics and cursors are drawn through a fake palette whose RGBA
 * output is turned back into indices, and several frames are laid out as cells of one sheet grid.
 * fakeFrames and the encode functions take the same path backwards, from sheet cells to
 * fake-palette RGBA to new content. Images are written and read as PNG through Qt, with one
 * palette index standing for transparency.
 */
#include "tool/IndexedImage.h"

#include "lbx/Cursor.h"
#include "lbx/Palette.h"
#include "lbx/Write.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tazek::Tool {

namespace {

using Lbx::Content;

// The sheet grid of the image conversions: as many columns as rows, one row more, then one
// column more, until every frame has a cell.
void grid(uint32_t count, uint32_t* columns, uint32_t* rows)
{
    // Example: 20 frames give side 4, 16 cells are too few so rows become 5, and 4x5 holds 20; 7
    // frames give 2x2, then 2x3, then 3x3. Zero frames give a 0x0 grid.
    const auto side = static_cast<uint32_t>(std::sqrt(static_cast<double>(count)));
    *columns = side;
    *rows = side;
    if (*columns * *rows < count)
        ++*rows;
    if (*columns * *rows < count)
        ++*columns;
}

// The index that the fake palette shows as `pixel`; see Content::Palette::fake.
uint8_t fakeIndex(const uint8_t* pixel)
{
    // Reads only the green and blue bytes of an RGBA pixel; the alpha byte is checked by the
    // caller.
    return static_cast<uint8_t>((pixel[1] - 4) / 4 * 63 + (pixel[2] - 4) / 4);
}

unsigned int checkedFrame(int frame, unsigned int count)
{
    // A negative frame converts to a large unsigned value and is refused as well.
    if (unsigned(frame) >= count)
        throw std::runtime_error("invalid frame index '" + std::to_string(frame) + "'");
    return unsigned(frame);
}

std::unique_ptr<uint8_t[]> fakePalette()
{
    // The array is freed with delete[] when the returned pointer goes out of scope.
    return std::unique_ptr<uint8_t[]>(Content::Palette::fake());
}

} // namespace

// Each frame holds width times height RGBA pixels; pixels with alpha 0 stay transparent and every
// other pixel becomes the index fakeIndex reads from its color.
IndexedImage IndexedImage::fromFakeFrames(uint8_t** frames, uint32_t width, uint32_t height, uint32_t count)
{
    IndexedImage image;
    uint32_t columns = 0;
    uint32_t rows = 0;
    grid(count, &columns, &rows);
    image.width = columns * width;
    image.height = rows * height;
    std::vector<bool> clear(size_t(image.width) * image.height, true);
    std::array<bool, 256> used{};
    image.pixels.assign(clear.size(), 0);
    for (uint32_t k = 0; k < count; ++k) {
        // Frames fill the grid row by row. Example: 16x16 frames in 4 columns give a 64-pixel-wide
        // sheet, and frame 5 sits in row 1, column 1, starting at 1*16*64 + 16 = 1040.
        const size_t origin = size_t(k / columns) * height * image.width + size_t(k % columns) * width;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* pixel = frames[k] + (size_t(y) * width + x) * 4;
                if (pixel[3] == 0)
                    continue;
                const size_t at = origin + size_t(y) * image.width + x;
                image.pixels[at] = fakeIndex(pixel);
                used[image.pixels[at]] = true;
                clear[at] = false;
            }
        }
    }
    // Transparency takes the lowest index that no drawn pixel uses; cells without a frame are
    // transparent too.
    bool anyClear = false;
    for (bool c : clear)
        anyClear = anyClear || c;
    // With every pixel drawn, transparent is left unchanged.
    if (!anyClear)
        return image;
    // The lowest unused index is chosen: if indices 0 and 1 are drawn and 2 is not, transparency
    // becomes 2 whatever higher indices are free.
    int free = 0;
    while (free < 256 && used[free])
        ++free;
    if (free == 256)
        throw std::runtime_error("picture uses all 256 colors and transparency, which an indexed PNG cannot hold");
    image.transparent = free;
    for (size_t at = 0; at < clear.size(); ++at)
        if (clear[at])
            image.pixels[at] = static_cast<uint8_t>(free);
    return image;
}

IndexedImage IndexedImage::fromGraphic(Content::Graphic& graphic, const uint8_t* palette, int frame)
{
    std::unique_ptr<uint8_t[]> fake = fakePalette();
    graphic.setPalette(fake.get());
    uint8_t** frames = graphic.pixarray();
    // A frame below 0 lays out all frames as a sheet; otherwise only the chosen frame becomes a
    // one-cell image.
    IndexedImage image = frame < 0 ? fromFakeFrames(frames, graphic.width(), graphic.height(), graphic.frames())
                                   : fromFakeFrames(&frames[checkedFrame(frame, graphic.frames())], graphic.width(),
                                                    graphic.height(), 1);
    // fake is freed when this function returns, so the graphic is pointed away from it first.
    graphic.setPalette(nullptr);
    // Colors come last because setColors derives alpha from transparent, which fromFakeFrames has
    // just chosen.
    image.setColors(palette);
    return image;
}

void IndexedImage::setColors(const uint8_t* palette)
{
    // palette must hold 1024 bytes, four per index; its alpha bytes are replaced, opaque except at
    // the transparent index.
    std::memcpy(colors.data(), palette, colors.size());
    for (int i = 0; i < 256; ++i)
        colors[i * 4 + 3] = i == transparent ? 0 : 255;
}

IndexedImage IndexedImage::fromCursor(Content::Cursor& cursor, int image)
{
    // Copied before the fake palette is installed, so the colors written are the set's own.
    std::unique_ptr<uint8_t[]> own(cursor.paletteCopy());
    std::unique_ptr<uint8_t[]> fake = fakePalette();
    cursor.setPalette(fake.get());
    uint8_t** images = cursor.pixarray();
    constexpr uint32_t side = Content::Cursor::SIDE;
    IndexedImage result = image < 0
                              ? fromFakeFrames(images, side, side, Content::Cursor::IMAGES)
                              : fromFakeFrames(&images[checkedFrame(image, Content::Cursor::IMAGES)], side, side, 1);
    cursor.setPalette(nullptr);
    // Index 0 is the set's transparent index, also where every pixel is drawn; no drawn pixel uses it.
    result.transparent = 0;
    result.setColors(own.get());
    return result;
}

std::vector<uint8_t> IndexedImage::png() const
{
    // QImage takes int dimensions, so larger sizes are refused before the casts.
    if (width > INT_MAX || height > INT_MAX)
        throw std::runtime_error("picture too large for PNG");
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = colors.data() + i * 4;
        table[i] = qRgba(c[0], c[1], c[2], c[3]);
    }
    image.setColorTable(table);
    // Copied row by row because QImage scan lines are padded to 4-byte boundaries, while pixels
    // has no padding.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(image.scanLine(static_cast<int>(y)), pixels.data() + size_t(y) * width, width);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encodes into memory; write is what puts the bytes in a file.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw std::runtime_error("could not encode PNG");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void IndexedImage::write(const std::string& path) const
{
    const std::vector<uint8_t> bytes = png();
    Lbx::Content::Write::write(path, reinterpret_cast<const char*>(bytes.data()),
                               static_cast<unsigned int>(bytes.size()));
}

bool IndexedImage::isIndexed(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
    // imageFormat reports the format the file declares without decoding pixels.
    const QImage::Format format = reader.imageFormat();
    // Mono formats count as indexed because read converts them to 8-bit indices.
    return format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
}

IndexedImage IndexedImage::read(const std::string& path)
{
    QImageReader reader(QString::fromStdString(path));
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
    for (uint32_t y = 0; y < result.height; ++y)
        std::memcpy(result.pixels.data() + size_t(y) * result.width, image.constScanLine(static_cast<int>(y)),
                    result.width);
    const QVector<QRgb> table = image.colorTable();
    // A table shorter than 256 leaves the remaining entries untouched; a longer one is cut at 256.
    for (int i = 0; i < table.size() && i < 256; ++i) {
        uint8_t* c = result.colors.data() + i * 4;
        c[0] = static_cast<uint8_t>(qRed(table[i]));
        c[1] = static_cast<uint8_t>(qGreen(table[i]));
        c[2] = static_cast<uint8_t>(qBlue(table[i]));
        c[3] = static_cast<uint8_t>(qAlpha(table[i]));
        // The first fully transparent entry becomes the transparent index; later ones stay
        // ordinary colors.
        if (c[3] == 0 && result.transparent == NO_TRANSPARENT)
            result.transparent = i;
    }
    return result;
}

IndexedImage::FakeFrames IndexedImage::fakeFrames(uint32_t cellWidth, uint32_t cellHeight, uint32_t count) const
{
    uint32_t columns = 0;
    uint32_t rows = 0;
    grid(count, &columns, &rows);
    // Example: 20 cells of 16x16 form a 4x5 grid, so the picture must be at least 64x80; a larger
    // picture is accepted and its extra pixels ignored. The 64-bit products keep the check from
    // wrapping.
    if (uint64_t(columns) * cellWidth > width || uint64_t(rows) * cellHeight > height)
        throw std::runtime_error("picture is " + std::to_string(width) + "x" + std::to_string(height) +
                                 " pixels, but " + std::to_string(count) + " frames of " + std::to_string(cellWidth) +
                                 "x" + std::to_string(cellHeight) + " need " + std::to_string(columns * cellWidth) +
                                 "x" + std::to_string(rows * cellHeight));
    std::unique_ptr<uint8_t[]> fake = fakePalette();
    std::vector<std::vector<uint8_t>> frames(count, std::vector<uint8_t>(size_t(cellWidth) * cellHeight * 4));
    for (uint32_t k = 0; k < count; ++k) {
        // Same cell order as fromFakeFrames, so a sheet it produced comes back with its frames in
        // the same order.
        const size_t origin = size_t(k / columns) * cellHeight * width + size_t(k % columns) * cellWidth;
        for (uint32_t y = 0; y < cellHeight; ++y) {
            for (uint32_t x = 0; x < cellWidth; ++x) {
                const uint8_t index = pixels[origin + size_t(y) * width + x];
                uint8_t* out = frames[k].data() + (size_t(y) * cellWidth + x) * 4;
                if (index == transparent)
                    continue; // stays transparent black
                // Gives each pixel the RGBA the fake palette holds for its index, the form the
                // graphic and cursor encoders receive together with that palette.
                std::memcpy(out, fake.get() + index * 4, 4);
            }
        }
    }
    return frames;
}

std::array<uint8_t, 1024> IndexedImage::opaqueColors() const
{
    // Same colors with alpha forced to 255, so the transparent index's entry is opaque too.
    std::array<uint8_t, 1024> opaque = colors;
    for (unsigned int i = 0; i < 256; ++i)
        opaque[i * 4 + 3] = 255;
    return opaque;
}

namespace {

std::vector<uint8_t*> pointers(IndexedImage::FakeFrames& frames)
{
    // The pointers stay valid only while frames is neither resized nor destroyed.
    std::vector<uint8_t*> result;
    for (auto& frame : frames)
        result.push_back(frame.data());
    return result;
}

Content* contentOf(Content::Write& write, const std::string& type)
{
    // The generated buffer is held by a unique_ptr until the Content is built, then handed to it
    // with write.size() as its length.
    std::unique_ptr<char[]> bytes(write.gen());
    return new Content("created " + type, bytes.release(), write.size());
}

} // namespace

Content* IndexedImage::encodeGraphic(FakeFrames& frames, const Content::Graphic::Header& header, const uint8_t* palette)
{
    std::vector<uint8_t*> framePointers = pointers(frames);
    std::unique_ptr<uint8_t[]> fake = fakePalette();
    std::array<uint8_t, 1024> part{};
    // The palette must hold 1024 bytes; create gets a copy of them.
    std::memcpy(part.data(), palette, part.size());
    Content::Write write;
    // One Write per frame that the header declares.
    std::vector<Content::Write> frameWrites(header.frames);
    Content::Graphic::create(write, frameWrites, framePointers.data(), fake.get(), header, part.data());
    return contentOf(write, "graphic");
}

Content* IndexedImage::encodeCursor(FakeFrames& images, const uint8_t* palette)
{
    // The sheet must have been split into exactly Content::Cursor::IMAGES images.
    if (images.size() != Content::Cursor::IMAGES)
        throw std::runtime_error("a cursor set needs 20 images");
    std::vector<uint8_t*> imagePointers = pointers(images);
    std::unique_ptr<uint8_t[]> fake = fakePalette();
    Content::Write write;
    Content::Cursor::create(write, palette, imagePointers.data(), fake.get());
    return contentOf(write, "cursor");
}

} // namespace tazek::Tool
