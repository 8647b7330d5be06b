// SPDX-License-Identifier: GPL-3.0-or-later
// The audio module: AudioDevice on the audio output of Qt Multimedia.
#include "tool/gui/AudioDevice.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QBuffer>

namespace tazek::Tool::Gui {

namespace {

// Little-endian PCM; 8-bit samples are unsigned, all other widths signed.
QAudioFormat audioFormat(const AudioDevice::Format& format)
{
    QAudioFormat audio;
    audio.setSampleRate(format.rate);
    audio.setChannelCount(format.channels);
    audio.setSampleSize(format.bits);
    audio.setCodec("audio/pcm");
    audio.setByteOrder(QAudioFormat::LittleEndian);
    audio.setSampleType(format.bits == 8 ? QAudioFormat::UnSignedInt : QAudioFormat::SignedInt);
    return audio;
}

class QtAudioDevice : public AudioDevice
{
public:
    ~QtAudioDevice() override { stop(); }

    // An empty string means the default output device can play the format.
    QString unplayable(const Format& format) const override
    {
        const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
        if (device.isNull())
            return "No audio output device: the sound cannot be played here.";
        if (!device.isFormatSupported(audioFormat(format)))
            return "The audio output device cannot play this format.";
        return "";
    }

    // Any playback still running is stopped first, so only one output and one callback exist at a
    // time.
    bool start(const QByteArray& samples, const Format& format, std::function<void(const QString&)> done) override
    {
        stop();
        output_ = new QAudioOutput(QAudioDeviceInfo::defaultOutputDevice(), audioFormat(format));
        done_ = std::move(done);
        QObject::connect(output_, &QAudioOutput::stateChanged, output_, [this](QAudio::State state) {
            // Idle means the buffer ran dry, which is how a finished sound shows up.
            if (state == QAudio::IdleState)
                finish("");
            else if (state == QAudio::StoppedState && output_->error() != QAudio::NoError)
                finish("Playing failed: the audio output device reported an error.");
        });
        buffer_.setData(samples);
        buffer_.open(QIODevice::ReadOnly);
        output_->start(&buffer_);
        if (output_->error() == QAudio::NoError)
            return true;
        // On failure the output is cleared and `done` is dropped without being called.
        stop();
        return false;
    }

    void stop() override
    {
        if (!output_)
            return;
        // Disconnected first, so the stop below cannot raise stateChanged and call finish again.
        output_->disconnect();
        output_->stop();
        // It may be in the middle of its own signal.
        output_->deleteLater();
        output_ = nullptr;
        buffer_.close();
        done_ = nullptr;
    }

private:
    void finish(const QString& text)
    {
        // Moved out before stop clears done_, so the callback survives and may itself start new
        // playback.
        const auto done = std::move(done_);
        stop();
        if (done)
            done(text);
    }

    QAudioOutput* output_ = nullptr;
    QBuffer buffer_;
    std::function<void(const QString&)> done_;
};

} // namespace

} // namespace tazek::Tool::Gui

// Exported by its C name so the module can be looked up at run time; the caller owns the device.
extern "C" Q_DECL_EXPORT tazek::Tool::Gui::AudioDevice* tazek_audio_device()
{
    return new tazek::Tool::Gui::QtAudioDevice;
}
