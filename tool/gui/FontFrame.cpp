// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/FontFrame.h"

#include "forms/FontSheet.h"
#include "lbx/Cursor.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tazek::Tool::Gui {

using Lbx::Content;
using Lbx::File;
using Font = Content::Font;

namespace {

// The first palette entry; choosePalette tells it apart by index 0, not by this text.
const QString RAMP = "built-in ramp";
// Room above each cell for its caption.
constexpr int CAPTION = 12;
// The ground of the cells and the sample: the ramp's bright body and dark shadow both read on it.
const QColor CELL(72, 78, 92);

// The widest glyph in the style's block of CHARACTERS widths, at least 1 so that a style of empty
// glyphs still has a column; style 1's block starts at widths[CHARACTERS].
int cellWidth(const Font::Data& data, unsigned int style)
{
    const auto first = data.widths.begin() + Font::CHARACTERS * style;
    return std::max(1, static_cast<int>(*std::max_element(first, first + Font::CHARACTERS)));
}

// A label that names `buddy` to a screen reader too.
QLabel* label(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// Every glyph that decodes, the others left blank; `problem` says where decoding fails first.
// Glyphs past the pixels the entry's bytes can describe are not decoded at all.
Font::Data decodeWhatDecodes(const Font& font, unsigned int bytes, QString* problem)
{
    // The whole font is tried first; only when that throws is its message kept and the font read
    // again glyph by glyph.
    try {
        return font.decode();
    } catch (const std::exception& e) {
        *problem = QString::fromStdString(e.what());
    }
    Font::Data data;
    for (unsigned int style = 0; style < Font::STYLES; ++style)
        data.heights[style] = font.height(style);
    // A running total of pixels up to and including each glyph, 64-bit so the sum cannot wrap. A
    // glyph is skipped once the total passes 255 pixels per entry byte: a 1000-byte entry allows
    // 255000 pixels, and because the total only grows, every glyph after the first one past it is
    // skipped too.
    uint64_t pixels = 0;
    for (unsigned int k = 0; k < Font::GLYPHS; ++k) {
        const unsigned int style = k / Font::CHARACTERS;
        const unsigned int character = k % Font::CHARACTERS;
        data.widths[k] = font.width(style, character);
        data.hasData[k] = font.hasData(style, character);
        pixels += uint64_t{data.widths[k]} * data.heights[style];
        // Glyphs without data are left blank as well, but their size still counts toward the
        // total.
        if (!data.hasData[k] || pixels > uint64_t{255} * bytes)
            continue;
        try {
            const std::unique_ptr<uint8_t[]> shades(font.shades(style, character));
            // The owned buffer is copied into the glyph's vector of width times height shades,
            // then freed by unique_ptr.
            data.shades[k].assign(shades.get(), shades.get() + size_t{data.widths[k]} * data.heights[style]);
        } catch (const std::exception&) {
            // Left blank: the first failure is named above.
        }
    }
    return data;
}

} // namespace

FontFrame::FontFrame(File** files, File::LBX_FILE file, unsigned int index)
    : ContentFrame(files, file, index), askSaveName([this] {
          // Asks for the sheet's file name; saveSheet treats an empty name as cancelled.
          return QFileDialog::getSaveFileName(this, "Save sheet", QString(), "Image Files (*.png)");
      }),
      font_(content_->font()), data_(decodeWhatDecodes(*font_, content_->size(), &undecoded_)), style_(new QComboBox),
      palette_(new QComboBox), first_(new QSpinBox), zoom_(new QSpinBox),
      sample_(new QLineEdit("The quick brown fox jumps over the lazy dog.")), sheetView_(new QLabel),
      sampleView_(new QLabel), width_(new QLabel), save_(new QPushButton("Save sheet"))
{
    // One item per style, in style order, so the combo's index is the style number that sheet,
    // sample and saveSheet read.
    for (unsigned int style = 0; style < Font::STYLES; ++style)
        style_->addItem(QString("%1 (height %2)").arg(style).arg(data_.heights[style]));
    fillPalettes();
    // The highest start keeps the whole set inside a 256-entry palette: first + COLOURS - 1 is at
    // most 255.
    first_->setRange(0, 256 - static_cast<int>(Font::COLOURS));
    first_->setPrefix("colours from ");
    zoom_->setRange(1, 8);
    zoom_->setValue(2);
    zoom_->setSuffix("x");
    style_->setAccessibleName("Style");
    zoom_->setAccessibleName("Zoom");
    palette_->setAccessibleName("Palette");
    first_->setAccessibleName("First colour of the set");
    sample_->setAccessibleName("Sample text");

    // Two rows, so that every control stays in view beside the archive tree.
    auto* controls = new QGridLayout;
    controls->addWidget(label("Style:", style_), 0, 0);
    controls->addWidget(style_, 0, 1);
    controls->addWidget(label("Zoom:", zoom_), 0, 2);
    controls->addWidget(zoom_, 0, 3);
    controls->addWidget(save_, 0, 4);
    controls->addWidget(label("Palette:", palette_), 1, 0);
    controls->addWidget(palette_, 1, 1);
    controls->addWidget(first_, 1, 2, 1, 2);
    controls->setColumnStretch(5, 1);
    // Shown only when the whole-font decode failed; plain text, so the library's message is not
    // read as markup.
    undecodedLabel_ = new QLabel("Not every glyph decodes; those that do not are blank. " + undecoded_);
    undecodedLabel_->setTextFormat(Qt::PlainText);
    undecodedLabel_->setWordWrap(true);
    undecodedLabel_->setVisible(!undecoded_.isEmpty());
    auto* scroll = new QScrollArea;
    scroll->setWidget(sheetView_);
    // Not resizable: the sheet keeps its own size and the scroll area adds scroll bars.
    scroll->setWidgetResizable(false);
    auto* sampleScroll = new QScrollArea;
    sampleScroll->setWidget(sampleView_);
    sampleScroll->setMinimumHeight(80);
    // Both the viewport and the label fill with CELL, so the space around a short sample matches
    // the sample's ground.
    QPalette ground = sampleScroll->palette();
    ground.setColor(QPalette::Window, CELL);
    for (QWidget* widget : {sampleScroll->viewport(), static_cast<QWidget*>(sampleView_)}) {
        widget->setPalette(ground);
        widget->setAutoFillBackground(true);
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(undecodedLabel_, 0, 0, 1, 2);
    layout->addLayout(controls, 1, 0, 1, 2);
    layout->addWidget(sample_, 2, 0);
    layout->addWidget(width_, 2, 1);
    layout->addWidget(sampleScroll, 3, 0, 1, 2);
    layout->addWidget(scroll, 4, 0, 1, 2);
    layout->setRowStretch(4, 1);

    // Every control redraws; the palette combo goes through choosePalette first so that the colour
    // source is reloaded.
    connect(style_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FontFrame::redraw);
    connect(zoom_, QOverload<int>::of(&QSpinBox::valueChanged), this, &FontFrame::redraw);
    connect(first_, QOverload<int>::of(&QSpinBox::valueChanged), this, &FontFrame::redraw);
    connect(palette_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FontFrame::choosePalette);
    connect(sample_, &QLineEdit::textChanged, this, &FontFrame::redraw);
    connect(save_, &QPushButton::clicked, this, &FontFrame::saveSheet);
    // Draws the frame for the first time, with the ramp selected.
    choosePalette();
}

// The base palettes of the game are its cursor sets in FONTS and IFONTS.
void FontFrame::fillPalettes()
{
    // Items after the ramp read "<archive name> <index>" with a single space, the form
    // choosePalette splits; an archive that is not loaded adds no items.
    palette_->addItem(RAMP);
    for (File::LBX_FILE source : {File::FONTS, File::IFONTS}) {
        File* archive = files_[source];
        for (unsigned int i = 0; archive && i < archive->size(); ++i)
            if (archive->at(i)->type() == Content::CURSOR)
                palette_->addItem(QString::fromStdString(File::LBX_FILE_NAME(source)) + " " + QString::number(i));
    }
}

void FontFrame::choosePalette()
{
    const QStringList parts = palette_->currentText().split(' ');
    colourSource_.reset();
    // Index 0 is the ramp and leaves colourSource_ null; any archive name but IFONTS is read as
    // FONTS.
    if (palette_->currentIndex() > 0 && parts.size() == 2) {
        const File::LBX_FILE source = parts[0] == "IFONTS" ? File::IFONTS : File::FONTS;
        // colourSource_ owns the copy of the cursor set's palette, which reset frees on the next
        // choice.
        colourSource_.reset(files_[source]->at(parts[1].toUInt())->cursor()->paletteCopy());
    }
    // The first-colour control only matters for a game palette, so it is disabled for the ramp.
    first_->setEnabled(colourSource_ != nullptr);
    redraw();
}

QVector<QRgb> FontFrame::colours() const
{
    // Entry 0 stays transparent, so the cell shows through where a glyph has no ink; shades 1 to
    // 255 are filled.
    QVector<QRgb> table(256, qRgba(0, 0, 0, 0));
    for (unsigned int shade = 1; shade < 256; ++shade) {
        if (!colourSource_) {
            const std::array<uint8_t, 4> colour = Font::rampColour(shade);
            table[static_cast<int>(shade)] = qRgb(colour[0], colour[1], colour[2]);
            continue;
        }
        // Shades 1 to COLOURS come from the chosen set: with first 32, shade 1 takes palette index
        // 32 and shade 3 index 34. Higher shades use their own index. Each palette entry is 4
        // bytes, of which the first three are red, green and blue.
        const unsigned int index =
            shade <= Font::COLOURS ? static_cast<unsigned int>(first_->value()) + shade - 1 : shade;
        const uint8_t* colour = colourSource_.get() + 4 * index;
        table[static_cast<int>(shade)] = qRgb(colour[0], colour[1], colour[2]);
    }
    return table;
}

QImage FontFrame::sheet() const
{
    const auto style = static_cast<unsigned int>(style_->currentIndex());
    // The glyph image holds the style's glyphs 16 to a row, each in a width by height box, which
    // the copies below cut out.
    QImage glyphs = FontSheet::image(data_, style);
    glyphs.setColorTable(colours());
    const int zoom = zoom_->value();
    const int width = cellWidth(data_, style);
    const int height = std::max(1, static_cast<int>(data_.heights[style]));
    // Wide enough for the caption, with a gap between neighbouring glyphs.
    const int cellWidth = std::max(width * zoom + 4, 30);
    // Height 8 at zoom 2 gives 16 + 12 + 2 = 30.
    const int cellHeight = height * zoom + CAPTION + 2;
    QImage result(cellWidth * 16, cellHeight * 16, QImage::Format_ARGB32);
    // Each cell is one pixel smaller than its step, so this fill shows as grid lines between
    // cells.
    result.fill(QColor(96, 104, 120));
    QPainter painter(&result);
    QFont small = painter.font();
    small.setPixelSize(9);
    painter.setFont(small);
    for (int c = 0; c < static_cast<int>(Font::CHARACTERS); ++c) {
        // 16 cells to a row: character 17 is column 1, row 1.
        const QRect cell(c % 16 * cellWidth, c / 16 * cellHeight, cellWidth - 1, cellHeight - 1);
        painter.fillRect(cell, CELL);
        painter.setPen(QColor(220, 224, 232));
        const unsigned int k = Font::CHARACTERS * style + static_cast<unsigned int>(c);
        // The caption is the character code in two uppercase hex digits, then its width, as in "4A
        // 7"; toUpper runs before the width is inserted.
        painter.drawText(cell.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         QString("%1 %2").arg(c, 2, 16, QChar('0')).toUpper().arg(data_.widths[k]));
        const QImage glyph = glyphs.copy(c % 16 * width, c / 16 * height, width, height);
        // Drawn 2 pixels in from the cell's left edge, below the caption, scaled by zoom.
        painter.drawImage(QRect(cell.x() + 2, cell.y() + CAPTION, width * zoom, height * zoom), glyph);
    }
    return result;
}

QImage FontFrame::sample() const
{
    const auto style = static_cast<unsigned int>(style_->currentIndex());
    // One byte per character, the form the font's render and textWidth take.
    const std::string text = sample_->text().toLatin1().toStdString();
    std::array<uint8_t, Font::COLOURS> set{};
    // The set is consecutive palette indices from the first colour: first 32 gives 32, 33, 34 and
    // so on.
    for (unsigned int i = 0; i < Font::COLOURS; ++i)
        set[i] = static_cast<uint8_t>(first_->value() + static_cast<int>(i));
    // Null when the ramp is chosen.
    font_->setPalette(colourSource_.get());
    font_->setColours(set.data());
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint8_t[]> pixels(font_->render(style, text, &width, &height));
    // No pixels gives an empty image, so the sample area shows nothing.
    if (!pixels)
        return QImage();
    // RGBA pixels with rows of width * 4 bytes, enlarged by the zoom factor.
    const QImage image(pixels.get(), static_cast<int>(width), static_cast<int>(height), static_cast<int>(width * 4),
                       QImage::Format_RGBA8888);
    return image.scaled(image.size() * zoom_->value());
}

void FontFrame::redraw()
{
    try {
        // A failing sheet is reported in a message box; the sample below is still tried.
        const QImage drawn = sheet();
        sheetView_->setPixmap(QPixmap::fromImage(drawn));
        sheetView_->resize(drawn.size());
    } catch (const std::exception& e) {
        showError("Error", "Error: " + QString::fromStdString(e.what()).toHtmlEscaped());
    }
    // Measured before drawing, so the width is shown even when the sample cannot be drawn.
    const int width =
        font_->textWidth(static_cast<unsigned int>(style_->currentIndex()), sample_->text().toLatin1().toStdString());
    // A glyph that does not decode leaves the sample undrawn, not the frame.
    try {
        const QImage text = sample();
        sampleView_->setPixmap(QPixmap::fromImage(text));
        sampleView_->resize(text.size());
        width_->setText(QString("width %1").arg(width));
    } catch (const std::exception& e) {
        sampleView_->clear();
        width_->setText(QString("width %1; cannot draw: %2").arg(width).arg(QString::fromStdString(e.what())));
    }
}

void FontFrame::saveSheet()
{
    const QString name = askSaveName();
    // An empty name, as from a cancelled dialog, saves nothing.
    if (name.isEmpty())
        return;
    try {
        // Saves the unzoomed glyph image of the current style with the shown colours, not the
        // captioned grid.
        QImage glyphs = FontSheet::image(data_, static_cast<unsigned int>(style_->currentIndex()));
        glyphs.setColorTable(colours());
        FontSheet::write(name.toStdString(), glyphs);
    } catch (const std::exception& e) {
        showError("Error", "<b>Could not save sheet.</b><br><br>" + QString::fromStdString(e.what()).toHtmlEscaped());
    }
}

} // namespace tazek::Tool::Gui
