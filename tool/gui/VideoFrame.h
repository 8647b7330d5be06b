// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/VideoDecoder.h"
#include "tool/gui/AudioDevice.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <string>

class QFormLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace tazek::Lbx {
class Video;
}

namespace tazek::Tool::Gui {

// A video of the installation: the facts of its header, its pictures one by one, and playing it
// with its sound, each picture at its time. What cannot be read or played is said in place.
class VideoFrame : public QWidget
{
    Q_OBJECT

public:
    explicit VideoFrame(const std::string& path);
    ~VideoFrame() override;

    // From the first picture, with the sound when an audio device takes it.
    void play();
    void stop();
    // The next picture, or the first again after the last.
    void step();

    QFormLayout* facts() const { return facts_; }
    QLabel* picture() const { return picture_; }
    QLabel* status() const { return status_; }
    QPushButton* playButton() const { return play_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* nextButton() const { return next_; }
    // The number of the picture on show, from 0; -1 when there is none.
    int shown() const { return shown_; }

private:
    // A fresh decoder showing the first picture; false, with the reason in the status, on failure.
    bool rewind();
    // Decodes the next picture; shows it when `show` is set. False at the end.
    bool advance(bool show);
    void showPicture();
    void tick();
    void startSound();
    void finish(const QString& text);

    std::string path_;
    std::unique_ptr<Lbx::Video> video_;
    std::unique_ptr<VideoDecoder> decoder_;
    VideoDecoder::Frame frame_;
    int shown_ = -1;
    QFormLayout* facts_;
    QLabel* picture_;
    QLabel* status_;
    QPushButton* play_;
    QPushButton* stop_;
    QPushButton* next_;
    QTimer* timer_;
    QElapsedTimer clock_;
    std::unique_ptr<AudioDevice> device_;
    AudioDevice::Format format_;
    QByteArray samples_;
    bool soundRead_ = false;
};

} // namespace tazek::Tool::Gui
