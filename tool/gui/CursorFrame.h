// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tool/gui/PalettedFrame.h"

#include <cstdint>

namespace tazek::Tool::Gui {

// A cursor set: its 20 images in an image frame beside its palette chooser.
class CursorFrame : public PalettedFrame
{
    Q_OBJECT

public:
    // Throws when the entry is no cursor set or its first rendering fails.
    CursorFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);

protected:
    void render(uint8_t* palette) override;
};

} // namespace tazek::Tool::Gui
