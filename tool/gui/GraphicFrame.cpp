// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/GraphicFrame.h"

#include "forms/AnimationLoop.h"
#include "forms/IndexedPicture.h"
#include "lbx/Graphic.h"
#include "tool/gui/ImageFrame.h"
#include "tool/gui/PaletteFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace tazek::Tool::Gui {

using Lbx::Content;
using Lbx::File;

namespace {

QCheckBox* flagBox(const Content::Graphic* graphic, Content::Graphic::FLAG flag, const char* name)
{
    auto* box = new QCheckBox;
    box->setAccessibleName(name);
    box->setChecked(graphic->hasFlag(flag));
    box->setEnabled(false);
    return box;
}

} // namespace

GraphicFrame::GraphicFrame(File** files, File::LBX_FILE file, unsigned int index)
    : PalettedFrame(files, file, index, Content::GRAPHIC)
{
    Content::Graphic* graphic = content_->graphic();

    clear_ = flagBox(graphic, Content::Graphic::CLEAR, "Clear");
    loop_ = flagBox(graphic, Content::Graphic::LOOP, "Loop");
    palette_ = flagBox(graphic, Content::Graphic::PALETTE, "Palette");
    raw_ = flagBox(graphic, Content::Graphic::RAW, "Raw");
    shadows_ = flagBox(graphic, Content::Graphic::SHADOWS, "Shadows");

    auto* preferences = new QGroupBox("Preferences");
    auto* grid = new QGridLayout(preferences);
    grid->setSpacing(1);
    const auto value = [grid](int row, const char* label, QWidget* widget) {
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(widget, row, 1);
    };
    const auto number = [](unsigned int n) { return new QLabel(QString::number(n)); };
    value(0, "Width:", number(graphic->width()));
    value(1, "Height:", number(graphic->height()));
    value(2, "Frames:", number(graphic->frames()));
    value(4, "Clear once:", number(graphic->clearOnce()));
    value(5, "Clear mod:", number(graphic->clearMod()));
    value(7, "Clear:", clear_);
    value(8, "Loop:", loop_);
    value(9, "Palette:", palette_);
    value(10, "Raw:", raw_);
    value(11, "Shadows:", shadows_);
    grid->setRowStretch(12, 1);

    // The header shares the side with the palette: both together are taller than the window's
    // first size leaves.
    auto* side = new QTabWidget;
    side->setAccessibleName("Palette and header");
    side->addTab(paletteFrame(), "Colours");
    side->addTab(preferences, "Header");
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imageFrame(), 0, 0);
    layout->addWidget(side, 0, 1);
    layout->setColumnStretch(0, 1);
    render(paletteFrame()->getPalette());
}

void GraphicFrame::render(uint8_t* palette)
{
    Content::Graphic* graphic = content_->graphic();
    graphic->setPalette(palette);
    imageFrame()->setLoop(AnimationLoop::of(*content_));
    imageFrame()->setIndexedSource([this, palette] { return IndexedPicture::ofGraphic(*content_, palette); });
    imageFrame()->update(graphic->pixarray(), graphic->width(), graphic->height(), graphic->frames());
}

} // namespace tazek::Tool::Gui
