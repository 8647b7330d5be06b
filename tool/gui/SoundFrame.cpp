// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/SoundFrame.h"

#include "lbx/Sound.h"
#include "lbx/SoundNames.h"
#include "tool/gui/Waveform.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tazek::Tool::Gui {

using Lbx::Content;

namespace {

AudioDevice::Format formatOf(const Content::Sound& sound)
{
    // The rate, channels and bits are cast to int in that order. unplayable and play both build
    // the format here, so the check and the playback agree.
    return {static_cast<int>(sound.rate()), static_cast<int>(sound.channels()), static_cast<int>(sound.bits())};
}

} // namespace

SoundFrame::SoundFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index)
    : ContentFrame(files, file, index)
{
    const Content::Sound& sound = *content_->sound();
    if (sound.samples())
        samples_ = QByteArray(sound.samples(), static_cast<int>(sound.sampleBytes()));
    waveform_ = new Waveform(sound.samples(), sound.sampleBytes(), sound.channels(), sound.bits());
    play_ = new QPushButton("Play");
    stop_ = new QPushButton("Stop");
    stop_->setEnabled(false);
    status_ = new QLabel;
    // open may give null. Every later use of device_ checks it first.
    device_ = AudioDevice::open();
    connect(play_, &QPushButton::clicked, this, &SoundFrame::play);
    connect(stop_, &QPushButton::clicked, this, &SoundFrame::stop);

    auto* layout = new QGridLayout(this);
    const Lbx::SoundNames names(*archive(files, file));
    layout->addWidget(new QLabel(QString::fromStdString(names.contentInfo(index, *content_))), 0, 0, 1, 3);
    layout->addWidget(waveform_, 1, 0, 1, 3);
    layout->addWidget(play_, 2, 0);
    layout->addWidget(stop_, 2, 1);
    layout->addWidget(status_, 2, 2);
    layout->setRowStretch(3, 1);
    // Play is enabled only when nothing stands in the way; otherwise the reason stays in the
    // status line.
    const QString why = unplayable();
    play_->setEnabled(why.isEmpty());
    status_->setText(why);
}

SoundFrame::~SoundFrame() = default;

QString SoundFrame::unplayable() const
{
    const Content::Sound& sound = *content_->sound();
    // The checks run in order: the sound's own format, then its samples, then the device, and last
    // the device's verdict on this format.
    if (sound.format() != Content::Sound::PCM || sound.channels() == 0 || (sound.bits() != 8 && sound.bits() != 16))
        return "This sound is in a format that cannot be played.";
    if (samples_.isEmpty())
        return "This sound holds no samples.";
    if (!device_)
        return "No audio output device: the sound cannot be played here.";
    return device_->unplayable(formatOf(sound));
}

void SoundFrame::play()
{
    // Stopping first ends any running playback, so pressing Play again starts over.
    stop();
    if (!device_ ||
        !device_->start(samples_, formatOf(*content_->sound()), [this](const QString& text) { finish(text); })) {
        finish("The audio output device could not be opened.");
        return;
    }
    playing_ = true;
    play_->setEnabled(false);
    stop_->setEnabled(true);
    status_->setText("Playing...");
}

void SoundFrame::stop()
{
    // When nothing is playing, stop does nothing, so the status text of an earlier failure stays.
    if (playing_)
        finish("");
}

void SoundFrame::finish(const QString& text)
{
    // All paths that end playback pass through here and reset both buttons and the status text
    // together.
    if (device_)
        device_->stop();
    playing_ = false;
    play_->setEnabled(true);
    stop_->setEnabled(false);
    status_->setText(text);
}

} // namespace tazek::Tool::Gui
