// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Graphic.h"

#include "lbx/Budget.h"
#include "lbx/ByteReader.h"
#include "lbx/Palette.h"
#include "lbx/Write.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <limits>
#include <new>
#include <sstream>
#include <stdexcept>

// Entry layout, little-endian, offsets from the start of the entry (F frames, S palette colours):
//
//   0   2        width
//   2   2        height
//   4   2        always 0
//   6   2        F
//   8   1        clearOnce: the one frame that starts from a cleared canvas (0: none)
//   9   1        clearMod: frames at multiples of it start from a cleared canvas (0: none)
//   10  2        flags (FLAG)
//   12  4(F+1)   frame offsets, the last one the end of the entry
//   then, with PALETTE set: 2 paletteOffset, 2 S, S DAC records (lead, red, green, blue)
//   then the frames, each from its offset up to the next one.
//
// A raw frame is width × height palette indices and up to 3 zero bytes. A compressed frame is
// the 16-bit marker 1, the first row, then items of 16-bit values and index bytes:
//
//   n > 0, skip, n indices, a pad byte when n is odd   skip pixels, then draw n
//   0, m (m != 1000)                                   go to the start of the row m rows below
//   0, 1000                                            end of the frame
//
// The low two bits of the flags' high byte give the kind of picture: 0 runs, 1 raw (RAW), 2 a
// 640 × 480 background, 3 a refresh mask that is never drawn. A background frame is a stream of
// 32-bit words in 5 banks of 16,384 words of 4 pixels each; per bank:
//
//   skip, count, count words   move skip words forward, then copy count words (4 pixels each)
//   0, 0                       end of the bank
//
// Backgrounds and masks are recognised only where the frames are neither runs nor raw pixels, so
// every graphic of the layout above decodes as it always has.

namespace tazek::Lbx {

namespace {

constexpr unsigned int MIN_SIZE = 20;
constexpr uint16_t END_OF_FRAME = 1000;
// The row value of an empty frame for heights of at most 2, as the game writes it.
constexpr uint16_t EMPTY_FRAME_ROW = 636;

bool clearOnceApplies(unsigned int frames, uint8_t clearOnce)
{
    return clearOnce != 0 && clearOnce + 1u < frames;
}

// The 8-bit channels of a frame pixel equal at the precision the game stores.
bool sameDacColor(const uint8_t* a, const uint8_t* b)
{
    return (a[0] >> 2) == (b[0] >> 2) && (a[1] >> 2) == (b[1] >> 2) && (a[2] >> 2) == (b[2] >> 2);
}

// `previous` is the same pixel of the frame before, or null when the frame starts cleared. A
// pixel that was transparent before must be drawn whatever its colour.
bool needsDrawing(const uint8_t* pixel, const uint8_t* previous)
{
    if (pixel[3] == 0)
        return false;
    return !previous || previous[3] == 0 || !sameDacColor(pixel, previous);
}

// One frame to encode, with what it is drawn over.
struct Source
{
    const uint8_t* pixels;
    const uint8_t* previous; // null when the frame starts from a cleared canvas
    unsigned int width;
    unsigned int height;

    bool mustDraw(uint64_t position) const
    {
        return needsDrawing(pixels + position * 4, previous ? previous + position * 4 : nullptr);
    }
};

// The first row at or after `row` with a pixel to draw, or the height.
unsigned int nextRow(const Source& source, unsigned int row)
{
    const uint64_t total = uint64_t{source.width} * source.height;
    for (uint64_t p = uint64_t{row} * source.width; p < total; ++p) {
        if (source.mustDraw(p))
            return static_cast<unsigned int>(p / source.width);
    }
    return source.height;
}

// Every stretch of pixels to draw becomes one run, however long; the pixels before it that need
// no drawing are its skip.
void encodeRow(Content::Write& write, const Source& source, unsigned int row, const Content::Palette::Lookup& lookup)
{
    const uint64_t start = uint64_t{row} * source.width;
    unsigned int skip = 0;
    unsigned int x = 0;
    while (x < source.width) {
        if (!source.mustDraw(start + x)) {
            ++skip;
            ++x;
            continue;
        }
        unsigned int end = x + 1;
        while (end < source.width && source.mustDraw(start + end))
            ++end;
        const unsigned int count = end - x;
        write.add2("color count", static_cast<uint16_t>(count));
        write.add2("xoff", static_cast<uint16_t>(skip));
        for (; x < end; ++x)
            write.add1("color", lookup.find(source.pixels + (start + x) * 4));
        if (count % 2 != 0)
            write.add1("colorFill", 0);
        skip = 0;
    }
}

void encodeCompressed(Content::Write& write, const Source& source, const Content::Palette::Lookup& lookup)
{
    write.add2("frame start", 1);
    bool drawn = false;
    unsigned int last = 0;
    for (unsigned int row = nextRow(source, 0); row < source.height; row = nextRow(source, row + 1)) {
        write.add2("yoff", static_cast<uint16_t>(drawn ? row - last : row));
        encodeRow(write, source, row, lookup);
        write.add2("eol", 0);
        drawn = true;
        last = row;
    }
    // The game's own value for a frame with nothing to draw is not always the height, so it is
    // not compared; neither is the fill.
    if (drawn)
        write.add2("eof", END_OF_FRAME);
    else if (source.height > 2)
        write.add2("eof0", static_cast<uint16_t>(source.height), false);
    else
        write.add2("eof636", EMPTY_FRAME_ROW, false);
    while (write.size() % 8 != 0)
        write.add1("fill", 0, false);
}

void encodeRaw(Content::Write& write, const Source& source, const Content::Palette::Lookup& lookup)
{
    const uint64_t total = uint64_t{source.width} * source.height;
    for (uint64_t p = 0; p < total; ++p)
        write.add1("raw color", lookup.find(source.pixels + p * 4));
    while (write.size() % 4 != 0)
        write.add1("raw fill", 0);
}

// Frame offsets rise strictly and stay inside the entry; the table is read only as far as the
// entry holds it.
bool readOffsets(ByteReader& in, unsigned int frames, uint32_t size, std::vector<uint32_t>& offsets)
{
    offsets.clear();
    for (unsigned int i = 0; i <= frames; ++i) {
        const uint32_t offset = in.read4();
        if (!in.good() || offset > size || (i > 0 && offset <= offsets.back()))
            return false;
        offsets.push_back(offset);
    }
    return true;
}

// The encoder writes runs and raw pixels only; a background or a mask is kept as its bytes.
void requireEncodable(const Content::Graphic& graphic, const std::string& name)
{
    if (graphic.kind() == Content::Graphic::BACKGROUND || graphic.kind() == Content::Graphic::REFRESH_MASK)
        throw std::runtime_error("graphic " + name + " is a " +
                                 (graphic.kind() == Content::Graphic::BACKGROUND ? "background" : "refresh mask") +
                                 ", which is kept as its bytes and not encoded");
}

std::string frameDebugName(unsigned int i)
{
    std::ostringstream name;
    name << "graphic frame " << std::setw(3) << i;
    return name.str();
}

} // namespace

Content::Graphic::Graphic(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    if (!readHeader())
        return;
    const uint16_t kindBits = header_.flags & KIND_BITS;
    if (framesWellFormed())
        kind_ = hasFlag(RAW) ? RAW_PIXELS : RUNS;
    else if (kindBits == BACKGROUND << 8 && backgroundsWellFormed())
        kind_ = BACKGROUND;
    else if (kindBits == REFRESH_MASK << 8)
        kind_ = REFRESH_MASK;
    else
        return;
    cache_.resize(header_.frames);
    valid_ = true;
}

Content::Graphic::~Graphic() = default;

bool Content::Graphic::readHeader()
{
    if (size_ < MIN_SIZE)
        return false;
    ByteReader in(data_, size_);
    header_.width = in.read2();
    header_.height = in.read2();
    const uint16_t zero = in.read2();
    header_.frames = in.read2();
    header_.clearOnce = in.read1();
    header_.clearMod = in.read1();
    header_.flags = in.read2();
    if (zero != 0)
        return false;
    headerSize_ = (header_.frames + 4u) * 4;
    if (!readOffsets(in, header_.frames, size_, offsets_))
        return false;
    uint32_t firstFrame = headerSize_;
    if (hasPalette()) {
        header_.paletteOffset = in.read2();
        header_.paletteSize = in.read2();
        if (!in.good())
            return false;
        firstFrame += (header_.paletteSize + 1u) * 4;
    }
    return offsets_[0] == firstFrame && offsets_[header_.frames] == size_;
}

bool Content::Graphic::framesWellFormed() const
{
    const uint64_t pixels = uint64_t{header_.width} * header_.height;
    for (unsigned int i = 0; i < header_.frames; ++i) {
        const uint32_t begin = offsets_[i];
        const uint32_t end = offsets_[i + 1];
        if (hasFlag(RAW)) {
            if (end - begin < pixels || end - begin > pixels + 3)
                return false;
            // Only zero bytes may pad a raw frame.
            ByteReader fill(data_, end, static_cast<size_t>(begin + pixels));
            while (!fill.atEnd()) {
                if (fill.read1() != 0)
                    return false;
            }
            continue;
        }
        // The marker, and at least one byte after it within the entry.
        ByteReader in(data_, size_, begin);
        if (in.read2() != 1 || in.atEnd())
            return false;
    }
    return true;
}

bool Content::Graphic::backgroundsWellFormed() const
{
    if (header_.width != BACKGROUND_WIDTH || header_.height != BACKGROUND_HEIGHT)
        return false;
    const Run nothing = [](uint64_t, const uint8_t*, size_t) {};
    for (unsigned int i = 0; i < header_.frames; ++i) {
        if (!walkBackground(i, nothing))
            return false;
    }
    return true;
}

void Content::Graphic::palette(uint8_t* buffer)
{
    if (!hasPalette())
        throw std::runtime_error("graphic " + name_ + " does not have an internal palette");
    for (unsigned int k = 0; k < header_.paletteSize && header_.paletteOffset + k < Palette::COLOURS; ++k) {
        const unsigned int record = headerSize_ + 4 + k * 4;
        uint8_t* entry = buffer + (header_.paletteOffset + k) * 4;
        for (unsigned int c = 0; c < 3; ++c)
            entry[c] = Palette::fromDac(read1(record + 1 + c));
        entry[3] = 255;
    }
}

uint8_t* Content::Graphic::palette()
{
    if (!ownPalette_) {
        std::unique_ptr<uint8_t[]> own(Palette::empty());
        palette(own.get());
        ownPalette_ = std::move(own);
    }
    return ownPalette_.get();
}

uint8_t* Content::Graphic::paletteCopy()
{
    const uint8_t* own = palette();
    uint8_t* copy = new uint8_t[Palette::BYTES];
    std::copy(own, own + Palette::BYTES, copy);
    return copy;
}

void Content::Graphic::setPalette(uint8_t* palette)
{
    for (auto& frame : cache_)
        frame = {};
    palette_ = palette;
    if (adoptedPalette_.get() != palette)
        adoptedPalette_.reset();
}

uint8_t* Content::Graphic::adoptPalette(std::unique_ptr<uint8_t[]> palette)
{
    setPalette(palette.get());
    adoptedPalette_ = std::move(palette);
    return palette_;
}

uint8_t* Content::Graphic::frame(unsigned int i)
{
    if (i >= header_.frames)
        throw std::runtime_error("invalid frame index '" + std::to_string(i) + "' for graphic " + name_);
    if (kind_ == REFRESH_MASK)
        throw std::runtime_error("graphic " + name_ + " is a refresh mask, which holds no picture");
    if (!cache_[i]) {
        // Frames stay cached, so a caller that walks them all holds them all.
        checkBudget(header_.frames);
        if (!palette_)
            palette_ = palette();
        // Replay the animation only from the last frame that is cached or starts cleared, each
        // frame drawn over the one before in a single buffer: only frame i is kept.
        unsigned int first = i;
        while (!isClear(first) && !cache_[first - 1])
            --first;
        FramePool::Block canvas;
        for (unsigned int k = first; k <= i; ++k)
            canvas = decode(k, std::move(canvas));
        cache_[i] = std::move(canvas);
    }
    return cache_[i].get();
}

FramePool::Block Content::Graphic::decode(unsigned int i, FramePool::Block canvas)
{
    const size_t bytes = size_t{header_.width} * header_.height * 4;
    if (!canvas) {
        try {
            canvas = FramePool::take(bytes);
        } catch (const std::bad_alloc&) {
            throw std::runtime_error("graphic " + name_ + " is too large to decode");
        }
        if (!isClear(i))
            std::copy(cache_[i - 1].get(), cache_[i - 1].get() + bytes, canvas.get());
    }
    // Reused memory holds an earlier graphic's pixels; only a raw frame writes every pixel.
    if (isClear(i) && !hasFlag(RAW))
        std::fill(canvas.get(), canvas.get() + bytes, 0);
    cache_[i] = std::move(canvas);
    paint(i);
    return std::move(cache_[i]);
}

void Content::Graphic::checkBudget(unsigned int frames) const
{
    Budget::checkPixels("graphic " + name_ + " (" + std::to_string(header_.width) + "x" +
                            std::to_string(header_.height) + ", " + std::to_string(frames) +
                            (frames == 1 ? " frame)" : " frames)"),
                        uint64_t{header_.width} * header_.height * frames);
}

uint8_t** Content::Graphic::pixarray()
{
    checkBudget(header_.frames);
    cachePointers_.resize(header_.frames);
    for (unsigned int i = 0; i < header_.frames; ++i)
        cachePointers_[i] = frame(i);
    return cachePointers_.data();
}

bool Content::Graphic::isClear(unsigned int i) const
{
    return isClear(i, header_.frames, header_.clearOnce, header_.clearMod, header_.flags);
}

bool Content::Graphic::isClear(unsigned int i, unsigned int frames, uint8_t clearOnce, uint8_t clearMod, uint16_t flags)
{
    return i == 0 || (flags & (RAW | CLEAR)) != 0 || (clearMod != 0 && i % clearMod == 0) ||
           (clearOnceApplies(frames, clearOnce) && i == clearOnce);
}

void Content::Graphic::paint(unsigned int i)
{
    uint8_t* out = cache_[i].get();
    const uint8_t* palette = palette_;
    walk(i, [out, palette](uint64_t position, const uint8_t* indices, size_t count) {
        for (size_t k = 0; k < count; ++k)
            std::memcpy(out + (position + k) * 4, palette + indices[k] * 4, 4);
    });
}

void Content::Graphic::genFrameUncompressed(unsigned int i)
{
    if (i < header_.frames && cache_[i] && kind_ != REFRESH_MASK)
        paint(i);
}

void Content::Graphic::genFrameCompressed(unsigned int i)
{
    if (i < header_.frames && cache_[i] && kind_ != REFRESH_MASK)
        paint(i);
}

void Content::Graphic::walk(unsigned int i, const Run& draw) const
{
    if (i >= header_.frames)
        throw std::runtime_error("invalid frame index '" + std::to_string(i) + "' for graphic " + name_);
    switch (kind_) {
    case RUNS:
        walkCompressed(i, draw);
        break;
    case RAW_PIXELS:
        walkRaw(i, draw);
        break;
    case BACKGROUND:
        walkBackground(i, draw);
        break;
    case REFRESH_MASK:
        throw std::runtime_error("graphic " + name_ + " is a refresh mask, which holds no picture");
    }
}

void Content::Graphic::walkRaw(unsigned int i, const Run& draw) const
{
    ByteReader in(data_ + offsets_[i], offsets_[i + 1] - offsets_[i]);
    const auto pixels = static_cast<size_t>(std::min<uint64_t>(uint64_t{header_.width} * header_.height, in.left()));
    draw(0, reinterpret_cast<const uint8_t*>(in.take(pixels)), pixels);
}

// Malformed data stops the drawing at the first item that would read past the frame's bytes or
// move outside its pixels; whatever was drawn until then stays, so a viewer shows what it can.
void Content::Graphic::walkCompressed(unsigned int i, const Run& draw) const
{
    const int64_t total = int64_t{header_.width} * header_.height;
    ByteReader in(data_ + offsets_[i], offsets_[i + 1] - offsets_[i], 2); // past the marker
    const uint16_t firstRow = in.read2();
    if (total == 0 || !in.good())
        return;
    int64_t position = int64_t{header_.width} * firstRow;
    // Every item starts with two 16-bit values.
    while (position >= 0 && position < total && in.left() >= 4) {
        const uint16_t count = in.read2();
        const uint16_t value = in.read2();
        if (count == 0) {
            if (value == END_OF_FRAME)
                return;
            const int64_t column = position % header_.width;
            position += column != 0 ? int64_t{header_.width} * value - column : int64_t{header_.width} * (value - 1);
            continue;
        }
        position += value;
        if (position >= total)
            return;
        // A run cut short by the end of the data or of the frame draws what it can, then ends
        // the frame.
        const auto drawable = static_cast<size_t>(std::min<int64_t>({count, int64_t(in.left()), total - position}));
        draw(static_cast<uint64_t>(position), reinterpret_cast<const uint8_t*>(in.take(drawable)), drawable);
        if (drawable < count)
            return;
        position += count;
        in.skip(std::min<size_t>(in.left(), count % 2u));
    }
}

bool Content::Graphic::walkBackground(unsigned int i, const Run& draw) const
{
    ByteReader in(data_ + offsets_[i], offsets_[i + 1] - offsets_[i]);
    const uint64_t pixels = uint64_t{BACKGROUND_WIDTH} * BACKGROUND_HEIGHT;
    for (unsigned int bank = 0; bank < BANKS; ++bank) {
        uint64_t word = 0;
        for (;;) {
            const uint32_t skip = in.read4();
            const uint32_t count = in.read4();
            if (!in.good())
                return false;
            if (skip == 0 && count == 0)
                break;
            word += skip;
            const uint64_t first = (uint64_t{bank} * BANK_WORDS + word) * 4;
            const size_t bytes = size_t{count} * 4;
            if (word + count > BANK_WORDS || first + bytes > pixels || in.left() < bytes)
                return false;
            draw(first, reinterpret_cast<const uint8_t*>(in.take(bytes)), bytes);
            word += count;
        }
    }
    // Only zero bytes may follow the last bank.
    while (!in.atEnd()) {
        if (in.read1() != 0)
            return false;
    }
    return true;
}

std::string Content::Graphic::info()
{
    std::string options;
    if (clearOnceApplies(header_.frames, header_.clearOnce))
        options += " clearonce[" + std::to_string(header_.clearOnce) + "]";
    if (header_.clearMod != 0)
        options += " clearmod[" + std::to_string(header_.clearMod) + "]";
    if (hasFlag(CLEAR))
        options += " clear";
    if (hasFlag(LOOP))
        options += " loop";
    if (hasFlag(PALETTE))
        options +=
            " palette[" + std::to_string(header_.paletteOffset) + "," + std::to_string(header_.paletteSize) + "]";
    if (hasFlag(RAW))
        options += " raw";
    if (hasFlag(SHADOWS))
        options += " shadows";
    if (kind_ == BACKGROUND)
        options += " background";
    if (kind_ == REFRESH_MASK)
        options += " refresh-mask";
    if (!hasFlags() && header_.clearMod == 0 && !clearOnceApplies(header_.frames, header_.clearOnce))
        options = " none";
    std::ostringstream out;
    out << std::setw(7) << std::to_string(header_.width) + "x" + std::to_string(header_.height) << ' ' << std::setw(3)
        << header_.frames << " frames   options:" << options;
    return out.str();
}

bool Content::Graphic::isTransparent(unsigned int position, uint8_t** frames, unsigned int frame, unsigned int count,
                                     uint8_t clearOnce, uint8_t clearMod, uint16_t flags)
{
    const size_t at = size_t{position} * 4;
    const bool cleared = isClear(frame, count, clearOnce, clearMod, flags);
    return !needsDrawing(frames[frame] + at, cleared ? nullptr : frames[frame - 1] + at);
}

void Content::Graphic::create(Write& write, std::vector<Write>& frameWrites, uint8_t** frames, uint8_t* pixelPalette,
                              uint16_t width, uint16_t height, uint16_t count, uint8_t clearOnce, uint8_t clearMod,
                              uint8_t* palette, uint16_t paletteOffset, uint16_t paletteSize, uint16_t flags)
{
    const Header header{width, height, count, clearOnce, clearMod, flags, paletteOffset, paletteSize};
    create(write, frameWrites, frames, pixelPalette, header, palette);
}

void Content::Graphic::create(Write& write, std::vector<Write>& frameWrites, uint8_t** frames, uint8_t* pixelPalette,
                              const Header& header, uint8_t* palette)
{
    const uint16_t count = header.frames;
    const uint16_t flags = header.flags;
    const uint16_t paletteOffset = header.paletteOffset;
    const uint16_t paletteSize = header.paletteSize;
    const bool hasPalettePart = (flags & PALETTE) != 0;
    if (hasPalettePart && paletteOffset + paletteSize > Palette::COLOURS)
        throw std::runtime_error("palette part of " + std::to_string(paletteSize) + " colors from index " +
                                 std::to_string(paletteOffset) + " reaches beyond index 255");
    if (frameWrites.size() < count)
        throw std::invalid_argument("graphic encoder needs one writer per frame");

    const Palette::Lookup lookup(pixelPalette);
    for (unsigned int f = 0; f < count; ++f) {
        const bool cleared = isClear(f, count, header.clearOnce, header.clearMod, flags);
        const Source source{frames[f], cleared ? nullptr : frames[f - 1], header.width, header.height};
        if ((flags & RAW) != 0)
            encodeRaw(frameWrites[f], source, lookup);
        else
            encodeCompressed(frameWrites[f], source, lookup);
    }

    write.add2("width", header.width);
    write.add2("height", header.height);
    write.add2("0", 0);
    write.add2("frames", count);
    write.add1("clearOnce", header.clearOnce);
    write.add1("clearMod", header.clearMod);
    write.add2("flags", flags);
    uint64_t offset = (count + 4u) * 4 + (hasPalettePart ? (paletteSize + 1u) * 4 : 0);
    write.add4("offset0", static_cast<uint32_t>(offset));
    for (unsigned int f = 0; f < count; ++f) {
        offset += frameWrites[f].size();
        if (offset > std::numeric_limits<uint32_t>::max())
            throw std::runtime_error("graphic too large: its data would exceed 4 GiB");
        write.add4("offset", static_cast<uint32_t>(offset));
    }
    if (hasPalettePart) {
        write.add2("palOffset", paletteOffset);
        write.add2("palSize", paletteSize);
        const std::unique_ptr<uint8_t[]> dac(Palette::pal2dac(palette, 0));
        for (unsigned int i = paletteOffset * 4; i < (paletteOffset + paletteSize) * 4u; ++i)
            write.add1("palColor", dac[i]);
    }
    for (unsigned int f = 0; f < count; ++f)
        write.add(frameWrites[f]);
}

Content* Content::Graphic::create(uint8_t** frames, uint8_t* palette, uint16_t width, uint16_t height, uint16_t count,
                                  uint8_t clearOnce, uint8_t clearMod, uint16_t paletteOffset, uint16_t paletteSize,
                                  uint16_t flags)
{
    return create(frames, palette,
                  Header{width, height, count, clearOnce, clearMod, flags, paletteOffset, paletteSize});
}

Content* Content::Graphic::create(uint8_t** frames, uint8_t* palette, const Header& header)
{
    Write write;
    std::vector<Write> frameWrites(header.frames);
    create(write, frameWrites, frames, palette, header, palette);
    return genContent(write, GRAPHIC);
}

// The source graphic keeps the fake palette it was decoded with as its own until its next
// setPalette, so its cached frames and any later decoding never meet a released palette.
Content* Content::Graphic::create(uint8_t* palette, uint8_t clearOnce, uint8_t clearMod, uint16_t paletteOffset,
                                  uint16_t paletteSize, uint16_t flags, Content* content)
{
    Graphic* graphic = content->graphic();
    requireEncodable(*graphic, graphic->name_);
    uint8_t* fake = graphic->adoptPalette(std::unique_ptr<uint8_t[]>(Palette::fake()));
    Header header = graphic->header();
    header.clearOnce = clearOnce;
    header.clearMod = clearMod;
    header.paletteOffset = paletteOffset;
    header.paletteSize = paletteSize;
    header.flags = flags;
    Write write;
    std::vector<Write> frameWrites(header.frames);
    create(write, frameWrites, graphic->pixarray(), fake, header, palette);
    return genContent(write, GRAPHIC);
}

Content* Content::Graphic::create(uint8_t* palette, uint16_t paletteOffset, uint16_t paletteSize, Content* content)
{
    const Graphic* graphic = content->graphic();
    return create(palette, graphic->clearOnce(), graphic->clearMod(), paletteOffset, paletteSize,
                  graphic->header().flags, content);
}

Content* Content::Graphic::create(uint8_t* palette, Content* content)
{
    const Graphic* graphic = content->graphic();
    return create(palette, graphic->paletteOffset(), graphic->paletteSize(), content);
}

// Re-encodes through the fake palette with every field compared against the stored bytes. The
// source graphic keeps the fake palette, as the re-encoding forms above do.
Content* Content::Graphic::createDebug(Content* content)
{
    Graphic* graphic = content->graphic();
    requireEncodable(*graphic, graphic->name_);
    uint8_t* fake = graphic->adoptPalette(std::unique_ptr<uint8_t[]>(Palette::fake()));
    uint8_t** frames = graphic->pixarray();

    Write write;
    write.setDebug("graphic", graphic->data_, graphic->size_);
    std::vector<Write> frameWrites(graphic->frames());
    for (unsigned int i = 0; i < graphic->frames(); ++i)
        frameWrites[i].setDebug(frameDebugName(i), graphic->data_ + graphic->offsets_[i],
                                graphic->offsets_[i + 1] - graphic->offsets_[i]);

    uint8_t* palettePart = graphic->hasPalette() ? graphic->palette() : nullptr;
    create(write, frameWrites, frames, fake, graphic->header(), palettePart);
    return genContent(write, GRAPHIC);
}

} // namespace tazek::Lbx
