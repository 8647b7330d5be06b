// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/PaletteFrame.h"

#include "config/Helpers.h"
#include "forms/Convert.h"
#include "lbx/Cursor.h"
#include "lbx/Graphic.h"
#include "lbx/Palette.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace tazek::Tool::Gui {

using Lbx::Content;
using Lbx::File;

namespace {

// The number of colours in a palette; the swatch, the button grid and the styling loops all lay
// colour k out 16 to a row, at row k / 16 and column k % 16.
constexpr unsigned int COLOURS = Content::Palette::COLOURS;

// Builds the text of a choice: the archive's name, one space, then the entry index. parseLbxText
// splits such a text at its last space, so the two must stay in step.
std::string sourceText(File::LBX_FILE file, unsigned int index)
{
    return File::LBX_FILE_NAME(file) + " " + std::to_string(index);
}

// Null for a cursor entry, so the mix gets a graphic of the shown entry only when there is one.
Content::Graphic* graphicOf(Content* entry)
{
    return entry->type() == Content::GRAPHIC ? entry->graphic() : nullptr;
}

// The colours of a palette source as a small square, 16 × 16 cells scaled up without smoothing.
QIcon swatch(const Content* entry)
{
    // A cursor's palette fills every cell. A graphic's palette part, from paletteOffset for
    // paletteSize colours, is stretched over all cells instead.
    const bool cursor = entry->type() == Content::CURSOR;
    // The copied palette holds 4 bytes per colour; the first three are read as red, green and
    // blue.
    std::unique_ptr<uint8_t[]> palette(cursor ? entry->cursor()->paletteCopy() : entry->graphic()->paletteCopy());
    const unsigned int first = cursor ? 0 : entry->graphic()->paletteOffset();
    const unsigned int count = cursor ? COLOURS : entry->graphic()->paletteSize();
    QImage image(16, 16, QImage::Format_RGB32);
    for (unsigned int cell = 0; cell < COLOURS; ++cell) {
        // Maps cell to colour k. If count equals COLOURS and first is 0, then k equals cell. If
        // count is a quarter of COLOURS, four neighbouring cells repeat one colour. The min keeps
        // k inside the palette when first plus the stretched offset runs past its end.
        const unsigned int k = std::min(COLOURS - 1, first + cell * count / COLOURS);
        image.setPixel(int(cell % 16), int(cell / 16), qRgb(palette[k * 4], palette[k * 4 + 1], palette[k * 4 + 2]));
    }
    // The default transformation of QImage::scaled is the fast one, so each cell becomes a sharp 2
    // × 2 block.
    return QIcon(QPixmap::fromImage(image.scaled(32, 32)));
}

// When the text is not among the items, findText gives -1, and max turns that into the first item.
void select(QComboBox* choice, QCheckBox* check, const std::string& text)
{
    check->setChecked(true);
    choice->setCurrentIndex(std::max(0, choice->findText(QString::fromStdString(text))));
}

} // namespace

// By default askColor opens the standard colour dialog parented to this frame.
PaletteFrame::PaletteFrame(File** files, File::LBX_FILE file, unsigned int index)
    : ContentFrame(files, file, index),
      askColor([this](const QColor& initial) { return QColorDialog::getColor(initial, this); }), palettes_(files)
{
    // The check comes before any child widget is made, so a wrong type throws with nothing built.
    if (content_->type() != Content::GRAPHIC && content_->type() != Content::CURSOR)
        throw std::runtime_error("unhandled type for palette frame");
    // Parented at once, so that a failure below leaves nothing behind.
    cursorBox_ = new QGroupBox("Cursor", this);
    cursorCheck_ = new QCheckBox(cursorBox_);
    cursorChoice_ = new QComboBox(cursorBox_);
    graphicBox_ = new QGroupBox("Graphic", this);
    graphicCheck_ = new QCheckBox(graphicBox_);
    graphicChoice_ = new QComboBox(graphicBox_);
    origin_ = new QLabel(this);
    origin_->setWordWrap(true);
    QGroupBox* colours = buildColourGrid();
    // The choices must be filled before selectInitialSources, which looks up its sources among
    // them by text.
    fillChoices();

    cursorCheck_->setAccessibleName("Base palette");
    cursorChoice_->setAccessibleName("Cursor set of the base palette");
    graphicCheck_->setAccessibleName("Palette part");
    graphicChoice_->setAccessibleName("Graphic of the palette part");
    // Tight margins: the whole chooser fits beside a picture at the window's first size.
    for (const auto& [box, check, choice] : {std::tuple(cursorBox_, cursorCheck_, cursorChoice_),
                                             std::tuple(graphicBox_, graphicCheck_, graphicChoice_)}) {
        auto* row = new QGridLayout(box);
        row->setContentsMargins(4, 2, 4, 2);
        row->addWidget(check, 0, 0);
        row->addWidget(choice, 0, 1);
        row->setColumnStretch(1, 1);
    }

    auto* paletteBox = new QGroupBox("Palette", this);
    auto* paletteLayout = new QGridLayout(paletteBox);
    paletteLayout->setContentsMargins(4, 4, 4, 4);
    paletteLayout->addWidget(colours, 0, 0, Qt::AlignCenter);
    paletteLayout->addWidget(cursorBox_, 1, 0);
    paletteLayout->addWidget(graphicBox_, 2, 0);
    paletteLayout->addWidget(origin_, 3, 0);
    paletteLayout->setRowStretch(4, 1);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(paletteBox, 0, 0);

    // The sources are selected before the signals are connected, so setting the combo boxes does
    // not run onChange. A failure of the first palette then throws out of updatePalette, and so
    // out of the constructor, rather than showing an error box.
    selectInitialSources();
    connect(cursorCheck_, &QCheckBox::clicked, this, &PaletteFrame::onChecked);
    connect(graphicCheck_, &QCheckBox::clicked, this, &PaletteFrame::onChecked);
    connect(cursorChoice_, &QComboBox::currentTextChanged, this, &PaletteFrame::onChange);
    connect(graphicChoice_, &QComboBox::currentTextChanged, this, &PaletteFrame::onChange);
    // Runs after the checks are set, so the enabled states match the initial sources.
    updateChecks();
    updatePalette();
}

PaletteFrame::~PaletteFrame() = default;

uint8_t* PaletteFrame::getPalette()
{
    return palette_.get();
}

// Takes the last word as the index and everything before the last space as the archive name.
// "FONTS 2", for example, gives entry 2 of LBX_ENUM("FONTS"). A text without any space is read
// entirely as the index, with file LBX_UNKNOWN.
void PaletteFrame::parseLbxText(std::string text, File::LBX_FILE* file, unsigned int* index)
{
    const size_t blank = text.rfind(' ');
    const std::string word = blank == std::string::npos ? text : text.substr(blank + 1);
    *index = Config::Helpers::toSize(word);
    *file = blank == std::string::npos ? File::LBX_UNKNOWN : File::LBX_ENUM(text.substr(0, blank));
}

// palettes_.source gives null when the named entry cannot serve as a palette of `type`, as with an
// empty choice text. That null becomes an exception naming the type and the text.
Content* PaletteFrame::requireSource(const std::string& text, Content::TYPE type)
{
    File::LBX_FILE file;
    unsigned int index;
    parseLbxText(text, &file, &index);
    if (Content* entry = palettes_.source(file, index, type))
        return entry;
    throw std::runtime_error("no " + Content::typeStr(type) + " palette in '" + text + "'");
}

// Creates one button per colour, and each button's position in buttons_ is its colour index, which
// onPalButton relies on. For example, colour 37 sits at row 2, column 5. addWidget reparents each
// button into the box.
QGroupBox* PaletteFrame::buildColourGrid()
{
    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (unsigned int k = 0; k < COLOURS; ++k) {
        auto* button = new QPushButton;
        button->setFixedSize(10, 10);
        button->setAccessibleName("Colour " + QString::number(k));
        grid->addWidget(button, k / 16, k % 16);
        connect(button, &QPushButton::clicked, this, &PaletteFrame::onPalButton);
        buttons_.push_back(button);
    }
    return box;
}

// Walks every loaded archive in enum order and skips empty slots. An entry that qualifies as a
// cursor source goes only to the cursor list, never also to the graphic list.
void PaletteFrame::fillChoices()
{
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f) {
        if (!files_[f])
            continue;
        for (unsigned int i = 0; i < files_[f]->size(); ++i) {
            const Content* entry = files_[f]->at(i);
            const QString text = QString::fromStdString(sourceText(File::LBX_FILE(f), i));
            if (Palettes::isSource(entry, Content::CURSOR))
                cursorChoice_->addItem(swatch(entry), text);
            else if (Palettes::isSource(entry, Content::GRAPHIC))
                graphicChoice_->addItem(swatch(entry), text);
        }
    }
}

// For a cursor entry both choosers are hidden, though choose may still check them below.
void PaletteFrame::selectInitialSources()
{
    if (content_->type() == Content::CURSOR) {
        cursorBox_->hide();
        graphicBox_->hide();
    }
    // The sources found for the shown entry are each checked and chosen. A missing base or part
    // leaves its box unchecked.
    const Palettes::Choice choice = palettes_.choose(file_, index_);
    if (choice.base)
        select(cursorChoice_, cursorCheck_, sourceText(choice.base->file, choice.base->index));
    if (choice.part)
        select(graphicChoice_, graphicCheck_, sourceText(choice.part->file, choice.part->index));
    // choose's own description is shown with its first letter in capitals and a full stop.
    QString origin = QString::fromStdString(choice.describe());
    origin[0] = origin[0].toUpper();
    origin_->setText(origin + ".");
}

void PaletteFrame::onChecked()
{
    // The enabled states are brought up to date before the palette is recomputed from the checks.
    updateChecks();
    onChange();
}

// The only checked box cannot be unchecked, so a chosen palette never vanishes; a box whose
// choice is empty cannot be checked.
void PaletteFrame::updateChecks()
{
    const bool cursor = cursorCheck_->isChecked();
    const bool graphic = graphicCheck_->isChecked();
    // Case by case: with only the cursor box checked, it is disabled so it cannot be unchecked,
    // while the graphic box is enabled only if its list has items. With both boxes checked, both
    // stay enabled.
    cursorCheck_->setEnabled((!cursor || graphic) && (cursor || cursorChoice_->count() > 0));
    graphicCheck_->setEnabled((!graphic || cursor) && (graphic || graphicChoice_->count() > 0));
    cursorChoice_->setEnabled(cursor);
    graphicChoice_->setEnabled(graphic);
}

void PaletteFrame::onChange()
{
    // A bad choice becomes an error box here. palette_ keeps its previous buffer, because it is
    // only assigned after the mix succeeds.
    try {
        updatePalette();
    } catch (const std::exception& e) {
        showError("error", "<b>error</b><br><br>" + QString::fromStdString(e.what()).toHtmlEscaped());
    }
}

void PaletteFrame::updatePalette()
{
    // An unchecked box adds null to the mix.
    Content::Cursor* cursor = nullptr;
    Content::Graphic* graphic = nullptr;
    if (cursorCheck_->isChecked()) {
        const std::string text = cursorChoice_->currentText().toStdString();
        cursor = requireSource(text, Content::CURSOR)->cursor();
        // Records which archive and entry the cursor source came from, so that edit can write a
        // change back into it.
        parseLbxText(text, &cursorFile_, &cursorIndex_);
    }
    if (graphicCheck_->isChecked()) {
        const std::string text = graphicChoice_->currentText().toStdString();
        graphic = requireSource(text, Content::GRAPHIC)->graphic();
        parseLbxText(text, &graphicFile_, &graphicIndex_);
    }
    // The old buffer stays until the new one exists: the frames on display still draw with it.
    std::unique_ptr<uint8_t[]> palette(Palettes::mix(cursor, graphic, graphicOf(content_)));
    // These are assigned only after the mix, so a throw above leaves the previous sources and
    // buffer in place.
    cursor_ = cursor;
    graphic_ = graphic;
    palette_ = std::move(palette);
    restyleButtons();
    // Receivers get the new buffer. The old one has just been freed by the move above.
    emit paletteChanged(palette_.get());
}

void PaletteFrame::restyleButtons()
{
    for (unsigned int k = 0; k < COLOURS; ++k) {
        // A slightly lighter border marks the colours that come from the chosen graphic part.
        const std::string border = inGraphicPart(k) ? "#222222;" : "#000000;";
        buttons_[k]->setStyleSheet(QString::fromStdString("background-color: " + Convert::pal2color(palette_.get(), k) +
                                                          ";" + "border-style:solid;" + "border-width: 1px;" +
                                                          "border-color: " + border));
    }
}

bool PaletteFrame::inGraphicPart(unsigned int k) const
{
    // The range is half open. With offset 128 and size 64, colours 128 to 191 count as part of it.
    return graphic_ && k >= graphic_->paletteOffset() &&
           k < unsigned(graphic_->paletteOffset()) + graphic_->paletteSize();
}

void PaletteFrame::onPalButton()
{
    // The button's position in buttons_ is the colour index.
    const auto found = std::find(buttons_.begin(), buttons_.end(), sender());
    if (found == buttons_.end())
        return;
    const auto k = static_cast<unsigned int>(found - buttons_.begin());
    // A colour outside the graphic part with no cursor base has no entry to write to, so the click
    // is ignored.
    if (!inGraphicPart(k) && !cursor_)
        return;
    const QColor shown(QString::fromStdString(Convert::pal2color(palette_.get(), k)));
    const QColor chosen = askColor(shown);
    // The game keeps 6 bits a channel: a colour that stores as the one shown changes nothing.
    if (!chosen.isValid() || (chosen.rgb() & 0xFCFCFC) == (shown.rgb() & 0xFCFCFC))
        return;
    try {
        edit(k, chosen);
    } catch (const std::exception& e) {
        showError("error", "<b>error</b><br><br>" + QString::fromStdString(e.what()).toHtmlEscaped());
    }
}

void PaletteFrame::edit(unsigned int k, const QColor& colour)
{
    // The graphic part owns its own colours; every other colour is written into the cursor base.
    const bool inGraphic = inGraphicPart(k);
    std::unique_ptr<uint8_t[]> palette(inGraphic ? graphic_->paletteCopy() : cursor_->paletteCopy());
    // Only the first three bytes of the colour's 4-byte slot change.
    palette[k * 4] = static_cast<uint8_t>(colour.red());
    palette[k * 4 + 1] = static_cast<uint8_t>(colour.green());
    palette[k * 4 + 2] = static_cast<uint8_t>(colour.blue());

    const File::LBX_FILE file = inGraphic ? graphicFile_ : cursorFile_;
    const unsigned int index = inGraphic ? graphicIndex_ : cursorIndex_;
    File* lbx = archive(files_, file);
    Content* old = lbx->at(index);
    std::unique_ptr<Content> fresh(inGraphic ? Content::Graphic::create(palette.get(), old)
                                             : Content::Cursor::create(palette.get(), old));
    // Reserving first means emplace_back cannot fail after the archive already holds the new
    // entry, which would leave `old` owned by nobody.
    replaced_.reserve(replaced_.size() + 1);
    lbx->replace(index, fresh.release());
    // The old entry is kept alive, because frames on display may still draw it.
    replaced_.emplace_back(old);
    // The description names the colour and its source, as in "colour 5 of FONTS 2".
    save(file, QString::fromStdString("colour " + std::to_string(k) + " of " + sourceText(file, index)));
    // Reads the sources again through requireSource, so cursor_ or graphic_ now points at the new
    // entry.
    updatePalette();
}

} // namespace tazek::Tool::Gui
