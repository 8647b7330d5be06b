// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/RecordFrame.h"

#include "forms/TextEncoding.h"
#include "lbx/Leader.h"
#include "lbx/Race.h"
#include "lbx/RecordTable.h"

#include <QGridLayout>
#include <QLabel>
#include <QTableWidget>

#include <stdexcept>

namespace tazek::Tool::Gui {

using Lbx::Content;
using Lbx::RecordTable;

namespace {

// Anything but a race or a leader ends in a runtime_error. The constructor has already checked the
// type, so inside its try block this throw only supplies the summary text.
RecordTable tableOf(const Content& content)
{
    if (content.type() == Content::RACE)
        return content.race()->table();
    if (content.type() == Content::LEADER)
        return content.leader()->table();
    throw std::runtime_error("unhandled type for record frame");
}

// Texts read as latin1, so that bytes of other code pages still show as one character each.
QString shown(const RecordTable& table, unsigned int record, const Lbx::RecordField& field)
{
    // TEXT fields are decoded from the table's raw bytes. Every other kind uses the string the
    // table itself formats for display.
    if (field.kind == Lbx::RecordField::TEXT)
        return TextEncoding().toText(table.text(record, field));
    return QString::fromStdString(table.display(record, field));
}

// A race by its name, a leader by the name in its record.
QString rowName(const Content& content, const RecordTable& table, unsigned int record)
{
    // Races are named through Content::Race::raceName by record index. For a leader, the first
    // field is taken as its name, so a leader table must have at least one field.
    if (content.type() == Content::RACE)
        return QString::fromStdString(Content::Race::raceName(record));
    return shown(table, record, table.fields().front());
}

} // namespace

RecordFrame::RecordFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index)
    : ContentFrame(files, file, index)
{
    // The type is checked before any widget exists, so this throw matches the header's promise and
    // leaves nothing half-built.
    if (content_->type() != Content::RACE && content_->type() != Content::LEADER)
        throw std::runtime_error("unhandled type for record frame");
    auto* layout = new QGridLayout(this);
    summary_ = new QLabel;
    layout->addWidget(summary_, 0, 0);
    // Every runtime_error raised while reading the table or building its cells ends here as the
    // summary text. The table widget goes into the layout only at the very end, so a failure
    // part-way leaves only the summary visible.
    try {
        const RecordTable table = tableOf(*content_);
        const int columns = static_cast<int>(table.fields().size());
        table_ = new QTableWidget(static_cast<int>(table.count()), columns);
        table_->setAccessibleName("Records");
        for (int column = 0; column < columns; ++column)
            table_->setHorizontalHeaderItem(
                column, new QTableWidgetItem(QString::fromStdString(table.fields()[static_cast<size_t>(column)].name)));
        for (unsigned int r = 0; r < table.count(); ++r) {
            const int row = static_cast<int>(r);
            table_->setVerticalHeaderItem(
                row, new QTableWidgetItem(QString::number(r) + " " + rowName(*content_, table, r)));
            for (int column = 0; column < columns; ++column) {
                auto* item = new QTableWidgetItem(shown(table, r, table.fields()[static_cast<size_t>(column)]));
                // Without ItemIsEditable, the cells can be selected and copied but never edited.
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                table_->setItem(row, column, item);
            }
        }
        table_->resizeColumnsToContents();
        summary_->setText(QString("%1 records of %2 fields").arg(table.count()).arg(columns));
        layout->addWidget(table_, 1, 0);
    } catch (const std::runtime_error& e) {
        summary_->setText(QString::fromStdString(e.what()));
    }
}

} // namespace tazek::Tool::Gui
