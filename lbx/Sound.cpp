// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Sound.h"

#include "lbx/ByteReader.h"
#include "lbx/Write.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

// A RIFF WAVE file, little-endian:
//   0  4  "RIFF"            4  4  size − 8          8  4  "WAVE"
//   then chunks of a 4-byte id, a 32-bit length and that many bytes (padded to even), the
//   format chunk "fmt " first: format (1 is PCM), channels, rate, byte rate, block align, bits,
//   and later the chunk "data" with the samples.
namespace tazek::Lbx {

namespace {

const unsigned int chunksStart = 12;
const unsigned int formatSize = 16;
const uint8_t silence = 0x80;
struct Format
{
    unsigned int format = 0;
    unsigned int channels = 0;
    unsigned int rate = 0;
    unsigned int bits = 0;
    unsigned int blockAlign = 0;
};

Format readFormat(ByteReader& reader)
{
    Format format;
    format.format = reader.read2();
    format.channels = reader.read2();
    format.rate = reader.read4();
    reader.read4(); // byte rate, which follows from the others
    format.blockAlign = reader.read2();
    format.bits = reader.read2();
    return format;
}

struct Chunks
{
    Format format;
    bool hasFormat = false;
    const char* samples = nullptr;
    unsigned int sampleBytes = 0;
    // The format chunk of 16 bytes first, the data chunk right after it and its pad byte last:
    // the layout the game reads.
    bool gameLayout = false;
};

bool isId(const char* id, const char* expected)
{
    return std::memcmp(id, expected, 4) == 0;
}

// Walks the chunks after the RIFF header; a data chunk running past the end is cut there.
Chunks walk(const char* data, unsigned int size)
{
    Chunks chunks;
    ByteReader reader(data, size, chunksStart);
    unsigned int count = 0;
    bool ordered = true;
    while (reader.left() >= 8) {
        char id[4];
        std::memcpy(id, reader.take(4), 4);
        const uint32_t length = reader.read4();
        const size_t start = reader.position();
        const size_t available = std::min<size_t>(length, reader.left());
        ordered = ordered && (count == 0 ? isId(id, "fmt ") && length == formatSize : count == 1 && isId(id, "data"));
        ++count;
        if (isId(id, "fmt ") && !chunks.hasFormat && available >= formatSize) {
            ByteReader body(data, start + available, start);
            chunks.format = readFormat(body);
            chunks.hasFormat = true;
        } else if (isId(id, "data") && !chunks.samples) {
            chunks.samples = data + start;
            chunks.sampleBytes = static_cast<unsigned int>(available);
        }
        reader.skip(std::min<size_t>(reader.left(), size_t(length) + (length & 1)));
    }
    chunks.gameLayout = ordered && count == 2 && reader.left() == 0 && chunks.samples &&
                        chunks.samples + chunks.sampleBytes + (chunks.sampleBytes & 1) == data + size;
    return chunks;
}

std::string channelText(unsigned int channels)
{
    if (channels == 1)
        return "mono";
    if (channels == 2)
        return "stereo";
    return std::to_string(channels) + " channels";
}

// Why the game cannot play `format`, or "" when it can.
std::string refusal(const Chunks& chunks)
{
    const Format& format = chunks.format;
    if (!chunks.hasFormat)
        return "it has no format chunk";
    if (format.format != Content::Sound::PCM)
        return "it is not PCM (format " + std::to_string(format.format) + "), the game plays only PCM";
    if (format.bits != 8)
        return "it has " + std::to_string(format.bits) + "-bit samples, the game plays 8-bit samples";
    if (format.channels != 1 && format.channels != 2)
        return "it has " + std::to_string(format.channels) + " channels, the game plays mono or stereo";
    if (format.rate == 0)
        return "its rate is 0 Hz";
    if (format.blockAlign != format.channels)
        return "its block align is " + std::to_string(format.blockAlign) + ", not " + std::to_string(format.channels);
    if (!chunks.samples)
        return "it has no data chunk";
    return "";
}

} // namespace

Content::Sound::Sound(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    valid_ = size > 16 && std::memcmp(data, "RIFF", 4) == 0 && read4(4) == size - 8 &&
             std::memcmp(data + 8, "WAVE", 4) == 0 && std::memcmp(data + 12, "fmt ", 4) == 0;
    if (valid_)
        readChunks();
}

void Content::Sound::readChunks()
{
    const Chunks chunks = walk(data_, size_);
    hasFormat_ = chunks.hasFormat;
    format_ = chunks.format.format;
    channels_ = chunks.format.channels;
    rate_ = chunks.format.rate;
    bits_ = chunks.format.bits;
    blockAlign_ = chunks.format.blockAlign;
    hasSamples_ = chunks.samples != nullptr;
    sampleOffset_ = hasSamples_ ? static_cast<unsigned int>(chunks.samples - data_) : 0;
    sampleBytes_ = chunks.sampleBytes;
}

const char* Content::Sound::samples() const
{
    return hasSamples_ ? data_ + sampleOffset_ : nullptr;
}

double Content::Sound::duration() const
{
    const double bytesPerSecond = double(rate_) * blockAlign_;
    return bytesPerSecond > 0 ? sampleBytes_ / bytesPerSecond : 0;
}

std::string Content::Sound::info()
{
    if (!hasFormat_)
        return "no format";
    std::string text = format_ == PCM ? "" : "format " + std::to_string(format_) + ", ";
    text += std::to_string(rate_) + " Hz, " + channelText(channels_) + ", " + std::to_string(bits_) + "-bit";
    if (!hasSamples_)
        return text + ", no data";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, ", %.2f s", duration());
    return text + seconds;
}

Content* Content::Sound::createDebug(Content* content)
{
    return refuseDebug(content);
}

Content* Content::Sound::create(const char* data, unsigned int size)
{
    if (size < chunksStart || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        throw std::runtime_error("not a WAVE file: it does not begin with RIFF and WAVE");
    const Chunks chunks = walk(data, size);
    const std::string why = refusal(chunks);
    if (!why.empty())
        throw std::runtime_error("the game cannot play this WAVE file: " + why);
    // A file already in the game's layout is taken as it is, its pad byte too: an unchanged
    // extracted sound goes back exactly.
    const Format& format = chunks.format;
    if (chunks.gameLayout && chunks.sampleBytes % format.blockAlign == 0 && read4(data, 4) == size - 8) {
        Write same;
        same.add(data, size);
        return genContent(same, SOUND);
    }
    // Whole frames only; the format check above has made the block align 1 or 2.
    const unsigned int samples = chunks.sampleBytes - chunks.sampleBytes % std::max(1u, format.blockAlign);
    Write write;
    write.add("RIFF", 4);
    write.add4("size", 4 + 8 + formatSize + 8 + samples + (samples & 1));
    write.add("WAVEfmt ", 8);
    write.add4("format size", formatSize);
    write.add2("format", PCM);
    write.add2("channels", static_cast<unsigned short>(format.channels));
    write.add4("rate", format.rate);
    write.add4("byte rate", format.rate * format.blockAlign);
    write.add2("block align", static_cast<unsigned short>(format.blockAlign));
    write.add2("bits", static_cast<unsigned short>(format.bits));
    write.add("data", 4);
    write.add4("data size", samples);
    write.add(chunks.samples, samples);
    // 8-bit silence, as the game's own sounds pad.
    if (samples & 1)
        write.add1("pad", silence);
    return genContent(write, SOUND);
}

std::string Content::Sound::rateWarning(unsigned int rate, const std::vector<const Content*>& entries)
{
    std::set<unsigned int> rates;
    for (const Content* entry : entries)
        if (entry->type() == SOUND)
            rates.insert(entry->sound()->rate());
    if (rates.empty() || rates.count(rate))
        return "";
    std::string list;
    for (const unsigned int used : rates)
        list += (list.empty() ? "" : ", ") + std::to_string(used);
    return "no sound of the archive plays at " + std::to_string(rate) + " Hz (its sounds use " + list + " Hz)";
}

} // namespace tazek::Lbx
