#include "tool/gui/CursorFrame.h"

#include "lbx/Cursor.h"
#include "tool/gui/ImageFrame.h"
#include "tool/gui/PaletteFrame.h"

#include <QGridLayout>

#include <memory>
#include <stdexcept>

namespace tazek::Tool::Gui {

using Lbx::Content;
using Lbx::File;

namespace {

constexpr unsigned int SIDE = 24;
constexpr unsigned int IMAGES = 20;

} // namespace

CursorFrame::CursorFrame(File** files, File::LBX_FILE file, unsigned int index) : ContentFrame(files, file, index)
{
    content_->cursor(); // throws for an entry of another type
    // Both have no parent until the layout adopts them.
    auto image = std::make_unique<ImageFrame>();
    auto chooser = std::make_unique<PaletteFrame>(files, file, index);
    image_ = image.get();
    chooser_ = chooser.get();
    image_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(chooser_, &PaletteFrame::paletteChanged, this, &CursorFrame::onPalette);

    auto* layout = new QGridLayout(this);
    layout->addWidget(image.release(), 0, 0);
    layout->addWidget(chooser.release(), 0, 1);
    render(chooser_->getPalette());
}

void CursorFrame::onPalette(uint8_t* palette)
{
    try {
        render(palette);
    } catch (const std::exception& e) {
        showError("Error", "Error: " + QString::fromStdString(e.what()));
    }
}

void CursorFrame::render(uint8_t* palette)
{
    Content::Cursor* cursor = content_->cursor();
    cursor->setPalette(palette);
    image_->update(cursor->pixarray(), SIDE, SIDE, IMAGES);
}

} // namespace tazek::Tool::Gui
