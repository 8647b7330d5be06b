// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Font.h"
#include "tool/gui/ContentFrame.h"

#include <QImage>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tazek::Tool::Gui {

// A font entry: one style's 256 characters as a zoomable sheet with their codes and widths, and a
// sample text drawn and measured as the game does, in the built-in ramp or a colour set of 8
// consecutive colours of a palette from the game's cursor sets.
class FontFrame : public ContentFrame
{
    Q_OBJECT

public:
    // Throws when the entry is no font; shows the glyphs that decode when others do not.
    FontFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);

    // The colour of each pixel value of the sheet: 0 transparent, shade b from the colour set.
    QVector<QRgb> colours() const;
    // The style's characters in cells, each captioned with its code in hexadecimal and its width.
    QImage sheet() const;
    void saveSheet();

    QComboBox* styleChoice() const { return style_; }
    QComboBox* paletteChoice() const { return palette_; }
    QSpinBox* firstColour() const { return first_; }
    QSpinBox* zoom() const { return zoom_; }
    QLineEdit* sampleText() const { return sample_; }
    QLabel* sheetView() const { return sheetView_; }
    QLabel* sampleView() const { return sampleView_; }
    QLabel* widthLabel() const { return width_; }
    QPushButton* saveButton() const { return save_; }
    // Says where decoding the glyphs fails; hidden when all decode.
    QLabel* undecodedLabel() const { return undecodedLabel_; }

    // Asks for the file to save the sheet to; an empty name means cancelled. Tests replace it.
    std::function<QString()> askSaveName;

private:
    void fillPalettes();
    void choosePalette();
    void redraw();
    QImage sample() const;

    // Where decoding the glyphs fails, or empty.
    QString undecoded_;
    Lbx::Content::Font* font_;
    Lbx::Content::Font::Data data_;
    std::unique_ptr<uint8_t[]> colourSource_;
    QComboBox* style_ = nullptr;
    QComboBox* palette_ = nullptr;
    QSpinBox* first_ = nullptr;
    QSpinBox* zoom_ = nullptr;
    QLineEdit* sample_ = nullptr;
    QLabel* sheetView_ = nullptr;
    QLabel* sampleView_ = nullptr;
    QLabel* width_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* undecodedLabel_ = nullptr;
};

} // namespace tazek::Tool::Gui
