// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AbstractContent.h"
#include "FramePool.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tazek::Lbx {

// A picture or an animation: run-length encoded palette indices, optionally with a part of the
// palette it needs. Frames decode on demand into 4-byte RGBA pixels and are cached until the
// palette changes.
class Content::Graphic : public Content::AbstractContent
{
public:
    enum FLAG : uint16_t { RAW = 0x0100, CLEAR = 0x0400, SHADOWS = 0x0800, PALETTE = 0x1000, LOOP = 0x2000 };

    // How the frames are stored: the low two bits of the flags' high byte. A background or a
    // refresh mask is recognised only where the frames are not runs or raw pixels.
    enum KIND : uint8_t { RUNS = 0, RAW_PIXELS = 1, BACKGROUND = 2, REFRESH_MASK = 3 };
    static constexpr uint16_t KIND_BITS = 0x0300;
    // A background covers the screen in banks of 4-pixel words.
    static constexpr uint16_t BACKGROUND_WIDTH = 640;
    static constexpr uint16_t BACKGROUND_HEIGHT = 480;
    static constexpr unsigned int BANKS = 5;
    static constexpr unsigned int BANK_WORDS = 16384;

    // Draws `count` palette indices from pixel `position` on; every position is inside the frame.
    using Run = std::function<void(uint64_t position, const uint8_t* indices, size_t count)>;

    // What the header of a graphic holds, as the reader finds it and the encoder writes it.
    struct Header
    {
        uint16_t width = 0;
        uint16_t height = 0;
        uint16_t frames = 0;
        uint8_t clearOnce = 0;
        uint8_t clearMod = 0;
        uint16_t flags = 0;
        // The palette part, stored only with the PALETTE flag.
        uint16_t paletteOffset = 0;
        uint16_t paletteSize = 0;
    };

    Graphic(std::string name, char* data, unsigned int size, TYPE type);
    ~Graphic() override;

    const Header& header() const { return header_; }
    uint16_t width() const { return header_.width; }
    uint16_t height() const { return header_.height; }
    uint16_t frames() const { return header_.frames; }
    uint8_t clearOnce() const { return header_.clearOnce; }
    uint8_t clearMod() const { return header_.clearMod; }
    bool hasFlags() const { return header_.flags != 0; }
    bool hasFlag(FLAG flag) const { return (header_.flags & flag) != 0; }
    bool hasPalette() const { return hasFlag(PALETTE); }
    KIND kind() const { return kind_; }
    uint16_t paletteOffset() const { return header_.paletteOffset; }
    uint16_t paletteSize() const { return header_.paletteSize; }

    // Writes the palette part into a 1024-byte palette at its indices; nothing beyond index 255.
    void palette(uint8_t* buffer);
    // The empty palette with the palette part over it; owned by the graphic.
    uint8_t* palette();
    // A copy of palette() from new[], owned by the caller.
    uint8_t* paletteCopy();
    // Drops the decoded frames. The caller keeps `palette` alive while frames may be decoded.
    void setPalette(uint8_t* palette);

    // Width × height × 4 bytes, owned by the graphic, valid until the next setPalette.
    uint8_t* frame(unsigned int i);
    // Every frame decoded; the array and the frames are owned by the graphic.
    uint8_t** pixarray();
    bool isClear(unsigned int i) const;
    static bool isClear(unsigned int i, unsigned int frames, uint8_t clearOnce, uint8_t clearMod, uint16_t flags);

    std::string info() override;

    void genFrameCompressed(unsigned int i);
    void genFrameUncompressed(unsigned int i);
    // The pixels that frame i's stored data draws, alone, whatever the frames before it drew.
    // Throws for a refresh mask, which holds no picture.
    void walk(unsigned int i, const Run& draw) const;

    // Every create returns a new entry that the caller owns. `header.frames` frames of
    // width × height RGBA pixels are encoded with the indices of `palette`, whose colours also
    // fill the palette part.
    static Content* create(uint8_t** frames, uint8_t* palette, const Header& header);
    static Content* create(uint8_t** frames, uint8_t* palette, uint16_t width, uint16_t height, uint16_t count,
                           uint8_t clearOnce, uint8_t clearMod, uint16_t paletteOffset, uint16_t paletteSize,
                           uint16_t flags);
    static Content* create(uint8_t* palette, uint8_t clearOnce, uint8_t clearMod, uint16_t paletteOffset,
                           uint16_t paletteSize, uint16_t flags, Content* content);
    static Content* create(uint8_t* palette, uint16_t paletteOffset, uint16_t paletteSize, Content* content);
    static Content* create(uint8_t* palette, Content* content);
    static Content* createDebug(Content* content);
    static void create(Write& write, std::vector<Write>& frameWrites, uint8_t** frames, uint8_t* pixelPalette,
                       uint16_t width, uint16_t height, uint16_t count, uint8_t clearOnce, uint8_t clearMod,
                       uint8_t* palette, uint16_t paletteOffset, uint16_t paletteSize, uint16_t flags);
    // Pixels are looked up in `pixelPalette`; the palette part comes from `palette`.
    static void create(Write& write, std::vector<Write>& frameWrites, uint8_t** frames, uint8_t* pixelPalette,
                       const Header& header, uint8_t* palette);
    static bool isTransparent(unsigned int position, uint8_t** frames, unsigned int frame, unsigned int count,
                              uint8_t clearOnce, uint8_t clearMod, uint16_t flags);

private:
    bool readHeader();
    bool framesWellFormed() const;
    bool backgroundsWellFormed() const;
    void walkCompressed(unsigned int i, const Run& draw) const;
    void walkRaw(unsigned int i, const Run& draw) const;
    // Returns false where the stream leaves its bank or the frame's bytes.
    bool walkBackground(unsigned int i, const Run& draw) const;
    // Frame i's stored data drawn over its cache buffer in the palette in use.
    void paint(unsigned int i);
    // Draws frame i over `canvas`, which holds frame i - 1, or into a new buffer when it is null.
    FramePool::Block decode(unsigned int i, FramePool::Block canvas);
    void checkBudget(unsigned int frames) const;
    // Decodes with a palette that the graphic keeps from now on (see setPalette).
    uint8_t* adoptPalette(std::unique_ptr<uint8_t[]> palette);

    Header header_;
    KIND kind_ = RUNS;
    std::unique_ptr<uint8_t[]> ownPalette_;
    std::unique_ptr<uint8_t[]> adoptedPalette_;
    std::vector<uint32_t> offsets_;
    uint32_t headerSize_ = 0;
    uint8_t* palette_ = nullptr;
    // Dropped frames go back to the pool, for the next graphic to draw into.
    std::vector<FramePool::Block> cache_;
    std::vector<uint8_t*> cachePointers_;
};

} // namespace tazek::Lbx
