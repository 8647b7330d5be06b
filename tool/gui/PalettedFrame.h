// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Content.h"
#include "tool/gui/ContentFrame.h"

#include <cstdint>

namespace tazek::Tool::Gui {

class ImageFrame;
class PaletteFrame;

// Base of the frames that draw their entry with a chosen palette: an image frame and a palette
// chooser, with the entry drawn again whenever the chosen palette changes. The subclass lays both
// out and draws once its constructor is done.
class PalettedFrame : public ContentFrame
{
    Q_OBJECT

public:
    void onPalette(uint8_t* palette);

    ImageFrame* imageFrame() const { return image_; }
    PaletteFrame* paletteFrame() const { return chooser_; }

protected:
    // Throws when the entry is not of `type` (a cursor set or a graphic).
    PalettedFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index, Lbx::Content::TYPE type);

    // Draws the entry with `palette` into the image frame; throws when it cannot.
    virtual void render(uint8_t* palette) = 0;

private:
    ImageFrame* image_ = nullptr;
    PaletteFrame* chooser_ = nullptr;
};

} // namespace tazek::Tool::Gui
