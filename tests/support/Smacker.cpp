// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Smacker.h"

namespace tazek::Test {

namespace {

// Bits as the format reads them: each value from its lowest bit, bytes filled from their lowest.
class Bits
{
public:
    void put(uint32_t value, unsigned int count)
    {
        for (unsigned int i = 0; i < count; ++i, ++used_) {
            if (used_ % 8 == 0)
                bytes_.push_back(0);
            bytes_.back() = static_cast<char>(bytes_.back() | (((value >> i) & 1) << (used_ % 8)));
        }
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    unsigned int used_ = 0;
};

// The frame starts and steps of the samples.
constexpr uint8_t SAMPLE_START[2] = {0x80, 0x40};
constexpr uint8_t SAMPLE_STEP[2] = {3, 0xFF};
constexpr unsigned int SAMPLES = 8;

void putHeader(Bytes& bytes, const SmackerHeader& header, uint32_t treesSize, uint32_t typeSize)
{
    putText(bytes, "SMK2");
    put4(bytes, header.width);
    put4(bytes, header.height);
    put4(bytes, header.frames);
    put4(bytes, static_cast<uint32_t>(header.rate));
    put4(bytes, header.flags);
    for (unsigned int i = 0; i < 7; ++i)
        put4(bytes, i < header.audio.size() ? 4096 : 0);
    put4(bytes, treesSize);
    for (uint32_t size : {0u, 0u, 0u, typeSize})
        put4(bytes, size);
    for (unsigned int i = 0; i < 7; ++i)
        put4(bytes, i < header.audio.size() ? header.audio[i] : 0);
    put4(bytes, 0);
}

// Only the tree of block types is stored, as two leaves: a fill of colour 1 (bit 0) and of colour
// 2 (bit 1), one block each. Its low byte tree holds one leaf, its high byte tree two.
Bytes trees()
{
    Bits bits;
    bits.put(0b1000, 4);            // no mono map, mono colour and full trees; a type tree
    bits.put(1, 1), bits.put(0, 1); // low bytes: present, a leaf
    bits.put(3, 8), bits.put(0, 1); // fill blocks, run of one; end of the tree
    bits.put(1, 1), bits.put(1, 1); // high bytes: present, a node
    bits.put(0, 1), bits.put(1, 8); // leaf: colour 1
    bits.put(0, 1), bits.put(2, 8); // leaf: colour 2
    bits.put(0, 1);                 // end of the tree
    bits.put(0xFFFF, 16), bits.put(0xFFFF, 16), bits.put(0xFFFF, 16); // escapes nobody uses
    bits.put(1, 1);                                                   // a node
    bits.put(0, 1), bits.put(0, 1);                                   // leaf: high byte code 0
    bits.put(0, 1), bits.put(1, 1);                                   // leaf: high byte code 1
    bits.put(0, 1);                                                   // end
    return bits.bytes();
}

// Colour 1 of frame `frame`, and colour 2 in the first frame; the rest is left as it was.
Bytes palette(unsigned int frame)
{
    Bytes chunk;
    put1(chunk, 0);    // size in 4 bytes, set below
    put1(chunk, 0x80); // colour 0 kept
    const uint8_t red[2][3] = {{63, 0, 0}, {0, 63, 0}};
    for (uint8_t value : red[frame])
        put1(chunk, value);
    if (frame == 0)
        for (uint8_t value : {0, 10, 63})
            put1(chunk, value);
    put1(chunk, 0xFF);                                                  // 128 kept
    put1(chunk, static_cast<uint8_t>(0x80 | (frame == 0 ? 124 : 125))); // and the rest
    chunk.resize((chunk.size() + 3) / 4 * 4, 0);
    chunk[0] = static_cast<char>(chunk.size() / 4);
    return chunk;
}

Bytes audio(unsigned int frame)
{
    Bits bits;
    bits.put(1, 1), bits.put(0, 1), bits.put(0, 1);                                  // data, mono, 8-bit
    bits.put(0, 1), bits.put(0, 1), bits.put(SAMPLE_STEP[frame], 8), bits.put(0, 1); // one leaf: the step
    bits.put(SAMPLE_START[frame], 8);
    Bytes chunk;
    put4(chunk, static_cast<uint32_t>(8 + bits.bytes().size()));
    put4(chunk, SAMPLES);
    chunk.insert(chunk.end(), bits.bytes().begin(), bits.bytes().end());
    return chunk;
}

Bytes picture(unsigned int frame)
{
    Bits bits;
    for (uint8_t colour : SmackerFilm::BLOCKS[frame])
        bits.put(colour - 1u, 1);
    return bits.bytes();
}

} // namespace

Bytes smackerHeader(const SmackerHeader& header)
{
    Bytes bytes;
    putHeader(bytes, header, 0, 0);
    const uint32_t stored = header.frames + (header.flags & 1);
    bytes.insert(bytes.end(), 5 * static_cast<size_t>(stored), 0);
    return bytes;
}

uint8_t SmackerFilm::index(unsigned int frame, uint32_t x, uint32_t y)
{
    return BLOCKS[frame][(y / 4) * 2 + x / 4];
}

std::array<uint8_t, 4> SmackerFilm::colour(unsigned int frame, uint8_t index)
{
    if (index == 0)
        return {0, 0, 0, 255};
    const unsigned int at = 3 * (index - 1u);
    return {COLOURS[frame][at], COLOURS[frame][at + 1], COLOURS[frame][at + 2], 255};
}

std::vector<uint8_t> SmackerFilm::samples()
{
    std::vector<uint8_t> samples;
    for (unsigned int frame = 0; frame < 2; ++frame)
        for (unsigned int i = 0; i < SAMPLES; ++i)
            samples.push_back(static_cast<uint8_t>(SAMPLE_START[frame] + i * SAMPLE_STEP[frame]));
    return samples;
}

Bytes smackerFilm()
{
    SmackerHeader header{SmackerFilm::SIDE,
                         SmackerFilm::SIDE,
                         2,
                         SmackerFilm::RATE,
                         0,
                         {SmackerFilm::SAMPLE_RATE | SMK_PRESENT | SMK_COMPRESSED}};
    const Bytes tree = trees();
    std::vector<Bytes> frames;
    for (unsigned int frame = 0; frame < 2; ++frame) {
        Bytes data = palette(frame);
        for (const Bytes& part : {audio(frame), picture(frame)})
            data.insert(data.end(), part.begin(), part.end());
        data.resize((data.size() + 3) / 4 * 4, 0);
        frames.push_back(data);
    }
    Bytes bytes;
    putHeader(bytes, header, static_cast<uint32_t>(tree.size()), 12);
    for (unsigned int frame = 0; frame < 2; ++frame)
        put4(bytes, static_cast<uint32_t>(frames[frame].size()) | (frame == 0 ? 1 : 0));
    for (unsigned int frame = 0; frame < 2; ++frame)
        put1(bytes, 0b11); // a palette and audio of track 0
    bytes.insert(bytes.end(), tree.begin(), tree.end());
    for (const Bytes& frame : frames)
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

} // namespace tazek::Test
