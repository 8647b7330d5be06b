// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/GraphicFrame.h"

#include "forms/AnimationLoop.h"
#include "forms/IndexedPicture.h"
#include "forms/Palettes.h"
#include "lbx/GameFrames.h"
#include "lbx/Glass.h"
#include "lbx/Graphic.h"
#include "tool/gui/GameView.h"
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

// Shows one header flag as a disabled box: the value is read once here and the box cannot be
// toggled, so nothing writes back to the graphic.
QCheckBox* flagBox(const Content::Graphic* graphic, Content::Graphic::FLAG flag, const char* name)
{
    auto* box = new QCheckBox;
    box->setAccessibleName(name);
    box->setChecked(graphic->hasFlag(flag));
    box->setEnabled(false);
    return box;
}

} // namespace

// Builds the header grid and the tabbed side, then labels the loop row and renders before
// connecting to GameView, so the first picture is drawn before any view change can arrive.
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
    loopLabel_ = new QLabel;
    loopValue_ = new QLabel;
    // The loop row's label and text change with the view mode, so both are kept as members and
    // filled by showLoopRow rather than through value.
    grid->addWidget(loopLabel_, 4, 0);
    grid->addWidget(loopValue_, 4, 1);
    value(5, "Clear mod:", number(graphic->clearMod()));
    value(7, "Clear:", clear_);
    value(8, "Loop:", loop_);
    value(9, "Palette:", palette_);
    value(10, "Raw:", raw_);
    value(11, "Shadows:", shadows_);
    // Row 12 takes all spare height, keeping the rows above packed at the top of the tab.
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
    showLoopRow();
    render(paletteFrame()->getPalette());
    // With this frame as context the connection ends when the frame is destroyed; a view change
    // relabels the loop row and redraws through onPalette with the palette now chosen.
    connect(&GameView::instance(), &GameView::changed, this, [this] {
        showLoopRow();
        onPalette(paletteFrame()->getPalette());
    });
}

// Defined here, where GameFrames is a complete type, since destroying game_ needs it.
GraphicFrame::~GraphicFrame() = default;

// In the stored view the row shows clearOnce as a plain number; in the game's view it shows the
// frame playback returns to, so a return frame of 0 reads as 1.
void GraphicFrame::showLoopRow()
{
    const Content::Graphic* graphic = content_->graphic();
    if (!GameView::instance().frames()) {
        loopLabel_->setText("Clear once:");
        loopValue_->setText(QString::number(graphic->clearOnce()));
        loopValue_->setToolTip(QString());
        return;
    }
    // Counted from 1, as the frame tabs are.
    const AnimationLoop loop = AnimationLoop::of(*content_);
    loopLabel_->setText("Loops back to:");
    loopValue_->setText(loop.loops() ? QString::number(loop.returnFrame() + 1) : QString("none"));
    loopValue_->setToolTip(loop.loops() ? "Playback goes on at this frame after the last one"
                                        : "Playback holds on the last frame");
}

// Outside the game's frames the loop is a plain one over every frame from the first. The image
// frame keeps only a pointer to the frames, so game_ is replaced only after update has the new
// ones, and in the stored view reset only after update points at pixarray; the image frame never
// holds frames already freed. A null palette falls back to the graphic's own, and glass is passed
// only when it is on.
void GraphicFrame::render(uint8_t* palette)
{
    Content::Graphic* graphic = content_->graphic();
    graphic->setPalette(palette);
    const GameView& view = GameView::instance();
    imageFrame()->setLoop(view.frames() ? AnimationLoop::of(*content_) : AnimationLoop(graphic->frames(), true, 0));
    imageFrame()->setIndexedSource([this, palette] { return IndexedPicture::ofGraphic(*content_, palette); });
    if (!view.glass() && !view.frames()) {
        imageFrame()->update(graphic->pixarray(), graphic->width(), graphic->height(), graphic->frames());
        game_.reset();
        return;
    }
    const Lbx::Glass glass = Palettes(files_).glass();
    auto game = std::make_unique<Lbx::GameFrames>(*graphic, palette ? palette : graphic->palette(),
                                                  view.glass() ? &glass : nullptr, view.frames());
    imageFrame()->update(game->frames(), graphic->width(), graphic->height(), game->count());
    game_ = std::move(game);
}

} // namespace tazek::Tool::Gui
