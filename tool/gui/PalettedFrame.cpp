// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/PalettedFrame.h"

#include "tool/gui/ImageFrame.h"
#include "tool/gui/PaletteFrame.h"

#include <stdexcept>

namespace tazek::Tool::Gui {

using Lbx::Content;
using Lbx::File;

PalettedFrame::PalettedFrame(File** files, File::LBX_FILE file, unsigned int index, Content::TYPE type)
    : ContentFrame(files, file, index)
{
    // The entry's own view refuses another kind before any palette is chosen.
    if (type == Content::CURSOR)
        content_->cursor();
    else
        content_->graphic();
    // Parented at once, so that a failure in a subclass leaves nothing behind.
    chooser_ = new PaletteFrame(files, file, index);
    chooser_->setParent(this);
    image_ = new ImageFrame;
    image_->setParent(this);
    image_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    image_->proposedName = QString::fromStdString(name_ + "_" + std::to_string(index));
    connect(chooser_, &PaletteFrame::paletteChanged, this, &PalettedFrame::onPalette);
}

void PalettedFrame::onPalette(uint8_t* palette)
{
    try {
        render(palette);
    } catch (const std::exception& e) {
        showError("Error", "Error: " + QString::fromStdString(e.what()));
    }
}

} // namespace tazek::Tool::Gui
