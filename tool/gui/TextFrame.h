// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/CodePage.h"
#include "lbx/Content.h"
#include "tool/gui/ContentFrame.h"

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

namespace tazek::Tool::Gui {

class CodeChipDelegate;

// A text entry: every string of every record, one per row, with its record, offset, length, the
// room it has left, and its width in a chosen style of the game's font beside the original's (from
// the archive's backup when there is one). Codes show as chips that say what they do; a string is
// edited in place with codes as placeholders, checked as a PO import checks it, and saved at once.
class TextFrame : public ContentFrame
{
    Q_OBJECT

public:
    // Throws when the entry is no text.
    TextFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);
    ~TextFrame() override;

    QTableWidget* table() const { return table_; }
    QComboBox* encodingBox() const { return encoding_; }
    QSpinBox* styleBox() const { return style_; }
    QLabel* summary() const { return summary_; }
    // What the last edit was warned about, or refused for.
    QLabel* problems() const { return problems_; }

    // Puts `text` (with placeholders) in place of string `row` and saves the archive; false, with
    // the problems shown, when it does not fit.
    bool edit(int row, const QString& text);

signals:
    // A string changed in the table, to be edited once the table is done with its item.
    void stringEdited(int _row, const QString& _text);

private:
    void fill();
    void onChanged(QTableWidgetItem* item);
    // The first font of FONTS.LBX, or null when it is not loaded.
    const Lbx::Content::Font* gameFont() const;
    std::string where(int row) const;
    void readOriginals();

    QTableWidget* table_ = nullptr;
    QComboBox* encoding_ = nullptr;
    QSpinBox* style_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* problems_ = nullptr;
    CodeChipDelegate* delegate_ = nullptr;
    CodePage codePage_;
    // The strings as the game shipped them, when the backup holds this entry, else as first shown.
    std::vector<std::string> originals_;
    // Entries replaced by edits, kept while something may still point at them.
    std::vector<std::unique_ptr<Lbx::Content>> replaced_;
    bool filling_ = false;
};

} // namespace tazek::Tool::Gui
