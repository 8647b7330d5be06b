// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/Palettes.h"
#include "lbx/Content.h"
#include "tool/gui/ContentFrame.h"

#include <QColor>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tazek::Tool::Gui {

// Chooses the palette of a graphic or cursor set from the game's cursor entries (the base
// palette) and graphic entries with a palette part, shows it as 16 × 16 colour buttons, and
// writes an edited colour into its source entry and archive at once.
class PaletteFrame : public ContentFrame
{
    Q_OBJECT

public:
    // Throws for an entry that is neither a graphic nor a cursor.
    PaletteFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);
    ~PaletteFrame() override;

    // Owned by the frame; valid until the next paletteChanged.
    uint8_t* getPalette();
    // Splits a choice such as "FONTS 2" into archive and entry index.
    static void parseLbxText(std::string text, Lbx::File::LBX_FILE* file, unsigned int* index);

    QPushButton* colourButton(unsigned int k) const { return buttons_[k]; }
    QCheckBox* cursorCheck() const { return cursorCheck_; }
    QComboBox* cursorChoice() const { return cursorChoice_; }
    QCheckBox* graphicCheck() const { return graphicCheck_; }
    QComboBox* graphicChoice() const { return graphicChoice_; }
    // Says how the sources the frame opened with were found.
    QLabel* originLabel() const { return origin_; }

    // Asks for a colour starting at `initial`; an invalid colour means cancelled. Tests replace it.
    std::function<QColor(const QColor& initial)> askColor;

signals:
    void paletteChanged(uint8_t* _palette);

public slots:
    void onPalButton();
    void onChecked();
    void onChange();

private:
    // The entry that a choice text names; throws unless it can give a palette of `type`.
    Lbx::Content* requireSource(const std::string& text, Lbx::Content::TYPE type);
    QGroupBox* buildColourGrid();
    void fillChoices();
    void selectInitialSources();
    void updateChecks();
    // onChange without the error box, for the constructor: its failures leave the constructor.
    void updatePalette();
    void restyleButtons();
    bool inGraphicPart(unsigned int k) const;
    void edit(unsigned int k, const QColor& colour);

    Palettes palettes_;
    std::vector<QPushButton*> buttons_;
    QCheckBox* cursorCheck_ = nullptr;
    QComboBox* cursorChoice_ = nullptr;
    QGroupBox* cursorBox_ = nullptr;
    QCheckBox* graphicCheck_ = nullptr;
    QComboBox* graphicChoice_ = nullptr;
    QGroupBox* graphicBox_ = nullptr;
    QLabel* origin_ = nullptr;
    std::unique_ptr<uint8_t[]> palette_;
    Lbx::Content::Cursor* cursor_ = nullptr;
    Lbx::Content::Graphic* graphic_ = nullptr;
    Lbx::File::LBX_FILE cursorFile_ = Lbx::File::LBX_UNKNOWN;
    unsigned int cursorIndex_ = 0;
    Lbx::File::LBX_FILE graphicFile_ = Lbx::File::LBX_UNKNOWN;
    unsigned int graphicIndex_ = 0;
    // Entries replaced by an edit: the frames on display may still draw them.
    std::vector<std::unique_ptr<Lbx::Content>> replaced_;
};

} // namespace tazek::Tool::Gui
