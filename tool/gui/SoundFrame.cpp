#include "tool/gui/SoundFrame.h"

#include <QGridLayout>

namespace tazek::Tool::Gui {

SoundFrame::SoundFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index)
    : ContentFrame(files, file, index)
{
    new QGridLayout(this);
}

} // namespace tazek::Tool::Gui
