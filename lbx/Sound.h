// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AbstractContent.h"

#include <vector>

namespace tazek::Lbx {

// A RIFF WAVE file whose RIFF length covers exactly the whole entry.
class Content::Sound : public Content::AbstractContent
{
public:
    static constexpr unsigned int PCM = 1;

    Sound(std::string name, char* data, unsigned int size, TYPE type);

    // Rate, channels, bits and duration, or what keeps the sound from being described.
    std::string info() override;
    unsigned int format() const { return format_; }
    unsigned int channels() const { return channels_; }
    unsigned int rate() const { return rate_; }
    unsigned int bits() const { return bits_; }
    // The sample bytes of the data chunk, cut at the end of the entry; null when there is none.
    const char* samples() const;
    unsigned int sampleBytes() const { return sampleBytes_; }
    // In seconds; 0 when the format gives no byte rate.
    double duration() const;

    // Refused: throws.
    static Content* createDebug(Content* content);
    // A sound entry holding the format and samples of the WAVE file `data`, in the layout the game
    // reads (the format chunk, then the data chunk); a file already in that layout is kept byte
    // for byte. Any rate is taken; throws for what the game cannot play: not 8-bit PCM, more than
    // two channels.
    static Content* create(const char* data, unsigned int size);
    // A warning when `entries` hold sounds and none of them plays at `rate` (the game may play such
    // a sound at another speed), else "".
    static std::string rateWarning(unsigned int rate, const std::vector<const Content*>& entries);

private:
    void readChunks();

    unsigned int format_ = 0;
    unsigned int channels_ = 0;
    unsigned int rate_ = 0;
    unsigned int bits_ = 0;
    unsigned int blockAlign_ = 0;
    unsigned int sampleOffset_ = 0;
    unsigned int sampleBytes_ = 0;
    bool hasFormat_ = false;
    bool hasSamples_ = false;
};

} // namespace tazek::Lbx
