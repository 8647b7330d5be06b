// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/AbcostFrame.h"

#include "lbx/Abcost.h"

#include <QGridLayout>
#include <QLabel>
#include <QTableWidget>

namespace tazek::Tool::Gui {

AbcostFrame::AbcostFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index)
    : ContentFrame(files, file, index)
{
    // Called only for its check: the result is unused, so the constructor stops before any widget
    // is made.
    content_->abcost(); // throws for an entry of another type
    const unsigned int size = content_->size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(content_->data());
    // Rows round up: 20 bytes give (20 + 7) / 8 = 3 rows, the last with four empty cells; an empty
    // entry gives no rows.
    table_ = new QTableWidget(static_cast<int>((size + COLUMNS - 1) / COLUMNS), COLUMNS);
    table_->setAccessibleName("Ability costs");
    for (int column = 0; column < COLUMNS; ++column)
        table_->setHorizontalHeaderItem(column, new QTableWidgetItem("+" + QString::number(column)));
    for (unsigned int k = 0; k < size; ++k) {
        const int row = static_cast<int>(k / COLUMNS);
        // Each row is headed by the offset of its first byte, so row 2 reads 16.
        if (k % COLUMNS == 0)
            table_->setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(k)));
        auto* item = new QTableWidgetItem(QString::number(bytes[k]));
        // The tooltip repeats the value in hex, padded to two digits: the value 10 at offset 3
        // reads "byte 3: 0x0a".
        item->setToolTip(QString("byte %1: 0x%2").arg(k).arg(bytes[k], 2, 16, QChar('0')));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // No editable flag: cells can be selected but not changed.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table_->setItem(row, static_cast<int>(k % COLUMNS), item);
    }
    table_->resizeColumnsToContents();
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QString("%1 bytes of ability costs, in decimal").arg(size)), 0, 0);
    layout->addWidget(table_, 1, 0);
}

} // namespace tazek::Tool::Gui
