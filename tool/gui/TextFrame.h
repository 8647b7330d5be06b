// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tool/gui/ContentFrame.h"

class QComboBox;
class QLabel;
class QTableWidget;

namespace tazek::Tool::Gui {

// A text entry: every string of every record, one per row, with its record, offset, length and the
// room it has left; markers and control codes show as escapes, other bytes in the chosen code page.
class TextFrame : public ContentFrame
{
    Q_OBJECT

public:
    // Throws when the entry is no text.
    TextFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);

    QTableWidget* table() const { return table_; }
    QComboBox* encodingBox() const { return encoding_; }
    QLabel* summary() const { return summary_; }

private:
    void fill(const QString& encoding);

    QTableWidget* table_ = nullptr;
    QComboBox* encoding_ = nullptr;
    QLabel* summary_ = nullptr;
};

} // namespace tazek::Tool::Gui
