#pragma once

#include "lbx/AbstractContent.h"

#include <cstdint>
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

    Graphic(std::string name, char* data, unsigned int size, TYPE type);
    ~Graphic() override;

    uint16_t width() const { return width_; }
    uint16_t height() const { return height_; }
    uint16_t frames() const { return frames_; }
    uint8_t clearOnce() const { return clearOnce_; }
    uint8_t clearMod() const { return clearMod_; }
    bool hasFlags() const { return flags_ != 0; }
    bool hasFlag(FLAG flag) const { return (flags_ & flag) != 0; }
    bool hasPalette() const { return hasFlag(PALETTE); }
    uint16_t paletteOffset() const { return paletteOffset_; }
    uint16_t paletteSize() const { return paletteSize_; }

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

    // Every create returns a new entry that the caller owns.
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
    static bool isTransparent(unsigned int position, uint8_t** frames, unsigned int frame, unsigned int count,
                              uint8_t clearOnce, uint8_t clearMod, uint16_t flags);

private:
    bool readHeader();
    bool framesWellFormed() const;
    void decode(unsigned int i);
    // Decodes with a palette that the graphic keeps from now on (see setPalette).
    uint8_t* adoptPalette(std::unique_ptr<uint8_t[]> palette);

    uint16_t width_ = 0;
    uint16_t height_ = 0;
    uint16_t frames_ = 0;
    uint16_t flags_ = 0;
    uint8_t clearOnce_ = 0;
    uint8_t clearMod_ = 0;
    uint16_t paletteOffset_ = 0;
    uint16_t paletteSize_ = 0;
    std::unique_ptr<uint8_t[]> ownPalette_;
    std::unique_ptr<uint8_t[]> adoptedPalette_;
    std::vector<uint32_t> offsets_;
    uint32_t headerSize_ = 0;
    uint8_t* palette_ = nullptr;
    std::vector<std::unique_ptr<uint8_t[]>> cache_;
    std::vector<uint8_t*> cachePointers_;
};

} // namespace tazek::Lbx
