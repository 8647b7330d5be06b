// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/AudioDevice.h"

#include <QCoreApplication>
#include <QLibrary>

namespace tazek::Tool::Gui {

std::unique_ptr<AudioDevice> AudioDevice::open()
{
    // Beside the program as it is built and as it is installed: the module's folder relative to it.
    QLibrary module(QCoreApplication::applicationDirPath() + "/" TAZEK_AUDIO_MODULE);
    using Create = AudioDevice* (*)();
    const auto create = reinterpret_cast<Create>(module.resolve("tazek_audio_device"));
    return std::unique_ptr<AudioDevice>(create ? create() : nullptr);
}

} // namespace tazek::Tool::Gui
