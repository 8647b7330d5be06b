// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/VideoFrame.h"

#include "lbx/Video.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace tazek::Tool::Gui {

// All widgets are created in the initializer list; the layouts below give them their parent.
VideoFrame::VideoFrame(const std::string& path)
    : path_(path), facts_(new QFormLayout), picture_(new QLabel), status_(new QLabel), play_(new QPushButton("Play")),
      stop_(new QPushButton("Stop")), next_(new QPushButton("Next frame")), timer_(new QTimer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("<b>" + QString::fromStdString(path).toHtmlEscaped() + "</b>"));
    layout->addLayout(facts_);
    layout->addWidget(picture_);
    auto* buttons = new QGridLayout;
    buttons->addWidget(play_, 0, 0);
    buttons->addWidget(stop_, 0, 1);
    buttons->addWidget(next_, 0, 2);
    buttons->addWidget(status_, 0, 3);
    buttons->setColumnStretch(3, 1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    status_->setTextFormat(Qt::PlainText);
    stop_->setEnabled(false);
    play_->setEnabled(false);
    next_->setEnabled(false);
    connect(play_, &QPushButton::clicked, this, &VideoFrame::play);
    connect(stop_, &QPushButton::clicked, this, &VideoFrame::stop);
    connect(next_, &QPushButton::clicked, this, &VideoFrame::step);
    connect(timer_, &QTimer::timeout, this, &VideoFrame::tick);
    try {
        video_ = std::make_unique<Lbx::Video>(path);
    } catch (const std::exception& e) {
        // A file that cannot be read shows its error as a row, and the buttons stay disabled.
        facts_->addRow("error", new QLabel(QString::fromStdString(e.what())));
        return;
    }
    facts_->addRow("type", new QLabel("video (SMK" + QString(video_->version()) + ", " +
                                      QString::number(video_->fileSize()) + " bytes)"));
    for (const auto& [label, value] : video_->details())
        facts_->addRow(QString::fromStdString(label), new QLabel(QString::fromStdString(value)));
    // rewind decodes and shows the first picture. Play and Next are enabled only when that
    // succeeds.
    if (rewind()) {
        play_->setEnabled(true);
        next_->setEnabled(true);
    }
}

VideoFrame::~VideoFrame()
{
    // Stops any sound still playing when the frame goes away.
    if (device_)
        device_->stop();
}

bool VideoFrame::rewind()
{
    try {
        // Reopening the decoder is how the video returns to its start. With shown_ at -1, the
        // first advance makes it 0, which the status shows as "frame 1".
        decoder_ = VideoDecoder::open(path_);
        shown_ = -1;
        if (!advance(true))
            throw std::runtime_error("the video holds no picture");
        return true;
    } catch (const std::exception& e) {
        decoder_.reset();
        status_->setText(QString::fromStdString(e.what()));
        return false;
    }
}

bool VideoFrame::advance(bool show)
{
    // The ring frame after the last leads back to the first: it is not shown.
    if (!decoder_ || shown_ + 1 >= static_cast<int>(video_->frames()) || !decoder_->read(frame_))
        return false;
    // For a video of 10 frames, shown_ stops at 9; one more call returns false.
    ++shown_;
    if (show)
        showPicture();
    return true;
}

void VideoFrame::showPicture()
{
    QImage image(static_cast<int>(frame_.width), static_cast<int>(frame_.height), QImage::Format_Indexed8);
    QVector<QRgb> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = qRgb(frame_.colors[4 * i], frame_.colors[4 * i + 1], frame_.colors[4 * i + 2]);
    image.setColorTable(colours);
    for (uint32_t y = 0; y < frame_.height; ++y)
        std::copy_n(frame_.pixels.data() + size_t(y) * frame_.width, frame_.width, image.scanLine(static_cast<int>(y)));
    // Each row shown twice where the video asks for it, as the game shows it.
    const int height = image.height() * (video_->doubled() ? 2 : 1);
    // A 320 by 100 picture that asks to be doubled shows as 320 by 200.
    picture_->setPixmap(QPixmap::fromImage(image.scaled(image.width(), height)));
    status_->setText("frame " + QString::number(shown_ + 1) + " of " + QString::number(video_->frames()));
}

void VideoFrame::play()
{
    stop();
    if (!rewind())
        return;
    startSound();
    clock_.start();
    // The interval is at least 1 ms. A frame of 66666 microseconds gives a 66 ms tick.
    timer_->start(static_cast<int>(std::max<uint64_t>(1, video_->frameMicroseconds() / 1000)));
    play_->setEnabled(false);
    next_->setEnabled(false);
    stop_->setEnabled(true);
}

void VideoFrame::startSound()
{
    // The sound is read only once per frame. A failure leaves samples_ empty and opens no device,
    // and later plays reuse what was read.
    if (!soundRead_) {
        soundRead_ = true;
        try {
            const VideoDecoder::Sound sound = decoder_->sound();
            samples_ = QByteArray(sound.samples.data(), static_cast<int>(sound.samples.size()));
            format_ = {static_cast<int>(sound.rate), static_cast<int>(sound.channels), static_cast<int>(sound.bits)};
        } catch (const std::exception&) {
            samples_.clear();
        }
        if (!samples_.isEmpty())
            device_ = AudioDevice::open();
    }
    // Sound plays only when the device accepts its format, and the device's end message is
    // ignored. The pictures run either way.
    if (device_ && device_->unplayable(format_).isEmpty())
        device_->start(samples_, format_, [](const QString&) {});
}

void VideoFrame::tick()
{
    // The picture due by the clock, so that the pictures keep to the sound.
    const auto due = static_cast<int>(uint64_t(clock_.elapsed()) * 1000 / video_->frameMicroseconds());
    try {
        bool moved = false;
        // Frames behind the clock are decoded without being drawn, and only the last one reached
        // is shown.
        while (shown_ < due && advance(false))
            moved = true;
        if (moved)
            showPicture();
    } catch (const std::exception& e) {
        finish(QString::fromStdString(e.what()));
        return;
    }
    // Still behind after advance stopped means the video has ended. finish keeps the last frame's
    // status text.
    if (shown_ < due)
        finish(status_->text());
}

void VideoFrame::stop()
{
    // Stop does something only while playback runs.
    if (timer_->isActive())
        finish(status_->text());
}

void VideoFrame::step()
{
    try {
        // Past the last frame, Next starts over at the first.
        if (!advance(true))
            rewind();
    } catch (const std::exception& e) {
        status_->setText(QString::fromStdString(e.what()));
        // After a decode error, the decoder is dropped and Next is disabled until Play rewinds.
        decoder_.reset();
        next_->setEnabled(false);
    }
}

void VideoFrame::finish(const QString& text)
{
    // Stops the timer and the sound together, then puts the buttons back to their idle state.
    timer_->stop();
    if (device_)
        device_->stop();
    play_->setEnabled(true);
    next_->setEnabled(true);
    stop_->setEnabled(false);
    status_->setText(text);
}

} // namespace tazek::Tool::Gui
