// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tool/gui/AudioDevice.h"
#include "tool/gui/ContentFrame.h"

#include <QByteArray>

#include <memory>

class QLabel;
class QPushButton;

namespace tazek::Tool::Gui {

class Waveform;

// A sound entry: its description and waveform, with play and stop. Without an audio device, or
// for a format the device cannot take, it says so and leaves play disabled.
class SoundFrame : public ContentFrame
{
    Q_OBJECT

public:
    // Throws when the entry is no sound.
    SoundFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);
    ~SoundFrame() override;

    void play();
    void stop();

    QPushButton* playButton() const { return play_; }
    QPushButton* stopButton() const { return stop_; }
    QLabel* status() const { return status_; }
    Waveform* waveform() const { return waveform_; }

private:
    // Why the sound cannot be played here, or empty when it can.
    QString unplayable() const;
    void finish(const QString& text);

    QLabel* status_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* stop_ = nullptr;
    Waveform* waveform_ = nullptr;
    QByteArray samples_;
    std::unique_ptr<AudioDevice> device_;
    bool playing_ = false;
};

} // namespace tazek::Tool::Gui
