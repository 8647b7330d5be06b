// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace tazek::Tool::Gui {

// The audio output, kept in a module of its own that is loaded when a sound is first shown: the
// audio library and the sound server's client bring some thirty shared libraries that every other
// start of the program, a command line's above all, would load for nothing.
class AudioDevice
{
public:
    struct Format
    {
        int rate = 0;
        int channels = 0;
        int bits = 0; // 8: unsigned, 16: signed little-endian
    };

    virtual ~AudioDevice() = default;

    // Why sounds of `format` cannot be played, or empty when they can.
    virtual QString unplayable(const Format& format) const = 0;
    // Starts playing `samples`; `done` is called once, after the end or a failure (with its text),
    // unless stop() comes first. False when the device could not be opened.
    virtual bool start(const QByteArray& samples, const Format& format, std::function<void(const QString&)> done) = 0;
    virtual void stop() = 0;

    // The default output device, or null when the audio module cannot be loaded.
    static std::unique_ptr<AudioDevice> open();
};

} // namespace tazek::Tool::Gui
