// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tool/gui/PalettedFrame.h"

#include <cstdint>
#include <memory>

class QCheckBox;
class QLabel;

namespace tazek::Lbx {
class GameFrames;
}

namespace tazek::Tool::Gui {

// A graphic entry: its frames in an image frame, its palette chooser and its header values.
class GraphicFrame : public PalettedFrame
{
    Q_OBJECT

public:
    // Throws when the entry is no graphic or its first rendering fails.
    GraphicFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);
    ~GraphicFrame() override;

    // The name and value of the row of header byte 8.
    QLabel* loopLabel() const { return loopLabel_; }
    QLabel* loopValue() const { return loopValue_; }

protected:
    void render(uint8_t* palette) override;

private:
    // Header byte 8 as playback uses it in the game's view; as stored otherwise.
    void showLoopRow();

    QCheckBox* clear_ = nullptr;
    QCheckBox* loop_ = nullptr;
    QCheckBox* palette_ = nullptr;
    QCheckBox* raw_ = nullptr;
    QCheckBox* shadows_ = nullptr;
    QLabel* loopLabel_ = nullptr;
    QLabel* loopValue_ = nullptr;
    // The frames shown when drawn as the game does.
    std::unique_ptr<Lbx::GameFrames> game_;
};

} // namespace tazek::Tool::Gui
