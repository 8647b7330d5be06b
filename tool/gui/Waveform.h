// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <vector>

namespace tazek::Tool::Gui {

// The shape of a sound: for each column the lowest and highest sample it covers, first channel only.
class Waveform : public QWidget
{
    Q_OBJECT

public:
    static constexpr int COLUMNS = 1024;

    // 8-bit samples are unsigned, 16-bit ones signed; other sizes draw a flat line.
    Waveform(const char* samples, unsigned int bytes, unsigned int channels, unsigned int bits,
             QWidget* parent = nullptr);

    QSize sizeHint() const override { return {600, 160}; }
    // Per column, the lowest and highest level from -1 to 1.
    const std::vector<std::pair<float, float>>& peaks() const { return peaks_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::pair<float, float>> peaks_;
};

} // namespace tazek::Tool::Gui
