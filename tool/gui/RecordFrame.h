// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tool/gui/ContentFrame.h"

class QLabel;
class QTableWidget;

namespace tazek::Tool::Gui {

// A leader or race table: one row per record, one column per named field; skills show by name.
// A table whose header is not the one its kind needs is described, not shown.
class RecordFrame : public ContentFrame
{
    Q_OBJECT

public:
    // Throws when the entry is neither a leader nor a race table.
    RecordFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);

    QTableWidget* table() const { return table_; }
    QLabel* summary() const { return summary_; }

private:
    QTableWidget* table_ = nullptr;
    QLabel* summary_ = nullptr;
};

} // namespace tazek::Tool::Gui
