// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/Waveform.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace tazek::Tool::Gui {

namespace {

// Maps one sample to the range -1 to 1: 8-bit samples are centred on 128 (0 gives -1, 255 about
// 0.99), 16-bit ones are read low byte first as signed (0x8000 gives -1).
float level(const unsigned char* sample, unsigned int bits)
{
    if (bits == 8)
        return (static_cast<float>(sample[0]) - 128.0F) / 128.0F;
    if (bits == 16)
        return static_cast<float>(static_cast<int16_t>(sample[0] | sample[1] << 8)) / 32768.0F;
    return 0;
}

} // namespace

Waveform::Waveform(const char* samples, unsigned int bytes, unsigned int channels, unsigned int bits, QWidget* parent)
    : QWidget(parent)
{
    // Bytes per frame of all channels, at least 1 so the division below never divides by zero; 2
    // channels of 16 bits give 4, and only the first channel's bytes at each frame start are read.
    const unsigned int frameSize = std::max(1u, channels * bits / 8);
    const unsigned int frames = samples ? bytes / frameSize : 0;
    if (frames == 0)
        return;
    const unsigned int columns = std::min<unsigned int>(COLUMNS, frames);
    const auto* data = reinterpret_cast<const unsigned char*>(samples);
    for (unsigned int column = 0; column < columns; ++column) {
        // Column k covers frames from k*frames/columns up to (k+1)*frames/columns, in 64 bits
        // against overflow; 3000 frames in 1024 columns give column 0 frames 0 and 1.
        const unsigned int first = static_cast<unsigned int>(uint64_t(column) * frames / columns);
        const unsigned int last = static_cast<unsigned int>(uint64_t(column + 1) * frames / columns);
        // Starts inverted so the first sample sets both; since columns never exceed frames, each
        // column holds at least one frame.
        float low = 1;
        float high = -1;
        for (unsigned int f = first; f < last; ++f) {
            const float value = level(data + uint64_t(f) * frameSize, bits);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        peaks_.emplace_back(low, high);
    }
}

void Waveform::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const double middle = height() / 2.0;
    painter.setPen(palette().mid().color());
    painter.drawLine(QPointF(0, middle), QPointF(width(), middle));
    if (peaks_.empty())
        return;
    painter.setPen(palette().highlight().color());
    const double step = double(width()) / peaks_.size();
    for (size_t k = 0; k < peaks_.size(); ++k) {
        // Each line sits at the centre of its column's slice; the high level is drawn upward
        // because screen y grows downward.
        const double x = (k + 0.5) * step;
        painter.drawLine(QPointF(x, middle - peaks_[k].second * middle), QPointF(x, middle - peaks_[k].first * middle));
    }
}

} // namespace tazek::Tool::Gui
