#include "tool/gui/SoundFrame.h"

#include "lbx/Sound.h"
#include "tool/gui/Waveform.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tazek::Tool::Gui {

using Lbx::Content;

namespace {

QAudioFormat formatOf(const Content::Sound& sound)
{
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(sound.rate()));
    format.setChannelCount(static_cast<int>(sound.channels()));
    format.setSampleSize(static_cast<int>(sound.bits()));
    format.setCodec("audio/pcm");
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(sound.bits() == 8 ? QAudioFormat::UnSignedInt : QAudioFormat::SignedInt);
    return format;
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
    connect(play_, &QPushButton::clicked, this, &SoundFrame::play);
    connect(stop_, &QPushButton::clicked, this, &SoundFrame::stop);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(content_->contentInfo())), 0, 0, 1, 3);
    layout->addWidget(waveform_, 1, 0, 1, 3);
    layout->addWidget(play_, 2, 0);
    layout->addWidget(stop_, 2, 1);
    layout->addWidget(status_, 2, 2);
    layout->setRowStretch(3, 1);
    const QString why = unplayable();
    play_->setEnabled(why.isEmpty());
    status_->setText(why);
}

SoundFrame::~SoundFrame()
{
    if (output_)
        output_->stop();
}

QString SoundFrame::unplayable() const
{
    const Content::Sound& sound = *content_->sound();
    if (sound.format() != Content::Sound::PCM || sound.channels() == 0 || (sound.bits() != 8 && sound.bits() != 16))
        return "This sound is in a format that cannot be played.";
    if (samples_.isEmpty())
        return "This sound holds no samples.";
    const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    if (device.isNull())
        return "No audio output device: the sound cannot be played here.";
    if (!device.isFormatSupported(formatOf(sound)))
        return "The audio output device cannot play this format.";
    return "";
}

void SoundFrame::play()
{
    stop();
    output_ = std::make_unique<QAudioOutput>(QAudioDeviceInfo::defaultOutputDevice(), formatOf(*content_->sound()));
    connect(output_.get(), &QAudioOutput::stateChanged, this, &SoundFrame::onState);
    buffer_.setData(samples_);
    buffer_.open(QIODevice::ReadOnly);
    output_->start(&buffer_);
    if (output_->error() != QAudio::NoError) {
        finish("The audio output device could not be opened.");
        return;
    }
    play_->setEnabled(false);
    stop_->setEnabled(true);
    status_->setText("Playing...");
}

void SoundFrame::stop()
{
    if (output_)
        finish("");
}

void SoundFrame::onState(QAudio::State state)
{
    if (state == QAudio::IdleState)
        finish("");
    else if (state == QAudio::StoppedState && output_ && output_->error() != QAudio::NoError)
        finish("Playing failed: the audio output device reported an error.");
}

void SoundFrame::finish(const QString& text)
{
    if (output_) {
        output_->disconnect(this);
        output_->stop();
        output_.reset();
    }
    buffer_.close();
    play_->setEnabled(true);
    stop_->setEnabled(false);
    status_->setText(text);
}

} // namespace tazek::Tool::Gui
