#pragma once

#include "tool/gui/ContentFrame.h"

namespace tazek::Tool::Gui {

// A sound entry: recognised, but neither shown nor played, so the pane stays blank.
class SoundFrame : public ContentFrame
{
    Q_OBJECT

public:
    SoundFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);
};

} // namespace tazek::Tool::Gui
