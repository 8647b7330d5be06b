// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/GifWrite.h"

#include "forms/AnimationLoop.h"
#include "forms/IndexedPicture.h"
#include "lbx/Write.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>

namespace tazek::Tool::GifWrite {

namespace {

// This is a full 256-entry global table, matching 8 bits per pixel.
constexpr int COLOURS = 256;
// GIF stores each side in 16 bits.
constexpr int LARGEST_SIDE = 0xFFFF;

// This is the output callback given to EGifOpen. UserData is the vector passed there, and
// returning `length` reports every byte as written.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// This closes the handle when encoding throws part way through; the close error is ignored there.
struct GifCloser
{
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

// This frees the colour map built in putScreen when it goes out of scope.
struct MapFreer
{
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

void check(int status, const char* what)
{
    if (status != GIF_OK)
        throw std::runtime_error(std::string("could not encode the GIF ") + what);
}

void putScreen(GifFileType* gif, const IndexedPicture& picture)
{
    std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(COLOURS, nullptr));
    if (!map)
        throw std::runtime_error("out of memory for the GIF colour table");
    // The palette holds 4 bytes per entry and the fourth is skipped: entry 2 reads bytes 8, 9 and
    // 10.
    for (int k = 0; k < COLOURS; ++k)
        map->Colors[k] = {picture.palette()[k * 4], picture.palette()[k * 4 + 1], picture.palette()[k * 4 + 2]};
    // GIF89 is needed for the graphics control and application extensions written later.
    EGifSetGifVersion(gif, true);
    const int transparent = picture.transparent();
    // The background index is the transparent index, or 0 when there is none. DISPOSE_BACKGROUND
    // clears each frame to it.
    check(EGifPutScreenDesc(gif, static_cast<int>(picture.width()), static_cast<int>(picture.height()), 8,
                            transparent < 0 ? 0 : transparent, map.get()),
          "screen");
}

// The application extension that makes players repeat the frames without end.
void putEndlessLoop(GifFileType* gif)
{
    // Only the 11 name bytes are written, not the literal's terminating zero.
    static const GifByteType name[] = "NETSCAPE2.0";
    // A sub-block id of 1 followed by a 16-bit little-endian loop count of 0, which players read
    // as repeat forever.
    static const GifByteType forever[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), "loop");
    check(EGifPutExtensionBlock(gif, 11, name), "loop");
    check(EGifPutExtensionBlock(gif, 3, forever), "loop");
    check(EGifPutExtensionTrailer(gif), "loop");
}

void putFrame(GifFileType* gif, const IndexedPicture& picture, unsigned int i, unsigned int delayMs)
{
    // Each frame is whole, so the previous one is cleared before it is drawn.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;
    // GIF delays are in hundredths of a second, so the milliseconds are truncated: 125 ms becomes
    // 12, and anything under 10 ms becomes 0. The cap fits the 16-bit field.
    control.DelayTime = static_cast<int>(std::min(delayMs / 10, 0xFFFFu));
    control.TransparentColor = picture.transparent() < 0 ? NO_TRANSPARENT_COLOR : picture.transparent();
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), "frame");
    const int width = static_cast<int>(picture.width());
    const int height = static_cast<int>(picture.height());
    // Each frame covers the whole screen at 0,0, is not interlaced and has no local map, so it
    // uses the global table.
    check(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), "frame");
    // The frame's rows are copied into a mutable buffer because EGifPutLine takes a non-const
    // pointer. Frame i is stored row by row, width bytes per row.
    std::vector<GifPixelType> row(picture.width());
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = picture.frame(i) + size_t(y) * picture.width();
        row.assign(line, line + picture.width());
        check(EGifPutLine(gif, row.data(), width), "frame");
    }
}

} // namespace

std::vector<uint8_t> encode(const IndexedPicture& picture, const AnimationLoop& loop, unsigned int delayMs)
{
    if (picture.count() == 0 || picture.width() == 0 || picture.height() == 0)
        throw std::runtime_error("a GIF needs at least one frame of at least one pixel");
    if (picture.width() > LARGEST_SIDE || picture.height() > LARGEST_SIDE)
        throw std::runtime_error("a GIF can be at most 65535 pixels wide and high");
    std::vector<uint8_t> bytes;
    int error = 0;
    Gif gif(EGifOpen(&bytes, appendBytes, &error));
    if (!gif)
        throw std::runtime_error(std::string("could not start the GIF: ") + GifErrorString(error));
    putScreen(gif.get(), picture);
    // The loop extension is written only for a looping picture with more than one frame; a single
    // frame has nothing to repeat.
    if (loop.loops() && picture.count() > 1)
        putEndlessLoop(gif.get());
    for (unsigned int i = 0; i < picture.count(); ++i)
        putFrame(gif.get(), picture, i, delayMs);
    // The handle is released so the deleter does not close it a second time, and this close's
    // status is checked because finishing the stream happens here.
    GifFileType* open = gif.release();
    if (EGifCloseFile(open, &error) != GIF_OK)
        throw std::runtime_error(std::string("could not finish the GIF: ") + GifErrorString(error));
    return bytes;
}

void write(const std::string& path, const IndexedPicture& picture, const AnimationLoop& loop, unsigned int delayMs)
{
    std::vector<uint8_t> bytes = encode(picture, loop, delayMs);
    // The file writer takes an unsigned int length.
    if (bytes.size() > UINT_MAX)
        throw std::runtime_error("could not write to '" + path + "'");
    try {
        Lbx::Content::Write::write(path, reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<unsigned int>(bytes.size()));
    } catch (const std::runtime_error&) {
        throw std::runtime_error("could not write to '" + path + "'");
    }
}

} // namespace tazek::Tool::GifWrite
