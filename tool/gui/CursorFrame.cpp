// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/CursorFrame.h"

#include "forms/IndexedPicture.h"
#include "lbx/Cursor.h"
#include "tool/gui/ImageFrame.h"
#include "tool/gui/PaletteFrame.h"

#include <QGridLayout>

namespace tazek::Tool::Gui {

using Lbx::Content;
using Lbx::File;

CursorFrame::CursorFrame(File** files, File::LBX_FILE file, unsigned int index)
    : PalettedFrame(files, file, index, Content::CURSOR)
{
    auto* layout = new QGridLayout(this);
    // Zero margins and a stretch on column 0: the image takes the spare width, and the palette
    // chooser keeps its own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imageFrame(), 0, 0);
    layout->addWidget(paletteFrame(), 0, 1);
    layout->setColumnStretch(0, 1);
    // The first rendering uses whatever palette the chooser starts on.
    render(paletteFrame()->getPalette());
}

void CursorFrame::render(uint8_t* palette)
{
    Content::Cursor* cursor = content_->cursor();
    // The palette is set on the cursor before pixarray is read, so the shown pixels use it.
    cursor->setPalette(palette);
    // The lambda keeps the palette pointer and builds the indexed picture only when the image
    // frame asks for it.
    imageFrame()->setIndexedSource([this, palette] { return IndexedPicture::ofCursor(*content_, palette); });
    imageFrame()->update(cursor->pixarray(), Content::Cursor::SIDE, Content::Cursor::SIDE, Content::Cursor::IMAGES);
}

} // namespace tazek::Tool::Gui
