#pragma once

#include "tool/gui/ContentFrame.h"

#include <cstdint>

namespace tazek::Tool::Gui {

class ImageFrame;
class PaletteFrame;

// A cursor set: its 20 images in an image frame beside its palette chooser.
class CursorFrame : public ContentFrame
{
    Q_OBJECT

public:
    // Throws when the entry is no cursor set or its first rendering fails.
    CursorFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);

    void onPalette(uint8_t* palette);

    ImageFrame* imageFrame() const { return image_; }
    PaletteFrame* paletteFrame() const { return chooser_; }

private:
    void render(uint8_t* palette);

    ImageFrame* image_ = nullptr;
    PaletteFrame* chooser_ = nullptr;
};

} // namespace tazek::Tool::Gui
