// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tool/gui/PalettedFrame.h"

#include <cstdint>

class QCheckBox;

namespace tazek::Tool::Gui {

// A graphic entry: its frames in an image frame, its palette chooser and its header values.
class GraphicFrame : public PalettedFrame
{
    Q_OBJECT

public:
    // Throws when the entry is no graphic or its first rendering fails.
    GraphicFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);

protected:
    void render(uint8_t* palette) override;

private:
    QCheckBox* clear_ = nullptr;
    QCheckBox* loop_ = nullptr;
    QCheckBox* palette_ = nullptr;
    QCheckBox* raw_ = nullptr;
    QCheckBox* shadows_ = nullptr;
};

} // namespace tazek::Tool::Gui
