// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tool/gui/ContentFrame.h"

class QTableWidget;

namespace tazek::Tool::Gui {

// An ability-cost entry, whose layout nobody has described: its bytes, eight to a row.
class AbcostFrame : public ContentFrame
{
    Q_OBJECT

public:
    static constexpr int COLUMNS = 8;

    // Throws when the entry is no ability-cost entry.
    AbcostFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);

    QTableWidget* table() const { return table_; }

private:
    QTableWidget* table_ = nullptr;
};

} // namespace tazek::Tool::Gui
