#pragma once

#include "tool/gui/ContentFrame.h"

#include <cstdint>

class QCheckBox;

namespace tazek::Tool::Gui {

class ImageFrame;
class PaletteFrame;

// A graphic entry: its frames in an image frame, its palette chooser and its header values.
class GraphicFrame : public ContentFrame
{
    Q_OBJECT

public:
    // Throws when the entry is no graphic or its first rendering fails.
    GraphicFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);

    void onPalette(uint8_t* palette);

    ImageFrame* imageFrame() const { return image_; }
    PaletteFrame* paletteFrame() const { return chooser_; }

private:
    void render(uint8_t* palette);

    ImageFrame* image_ = nullptr;
    PaletteFrame* chooser_ = nullptr;
    QCheckBox* clear_ = nullptr;
    QCheckBox* loop_ = nullptr;
    QCheckBox* palette_ = nullptr;
    QCheckBox* raw_ = nullptr;
    QCheckBox* shadows_ = nullptr;
};

} // namespace tazek::Tool::Gui
