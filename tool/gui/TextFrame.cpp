// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/TextFrame.h"

#include "forms/TextEncoding.h"
#include "lbx/Text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace tazek::Tool::Gui {

using Lbx::Content;

namespace {

QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QTableWidgetItem* number(unsigned int value)
{
    QTableWidgetItem* item = cell(QString::number(value));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TextFrame::TextFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index) : ContentFrame(files, file, index)
{
    const Content::Text& text = *content_->text();
    summary_ = new QLabel(
        QString("%1 records of %2 bytes, %3 strings").arg(text.count()).arg(text.width()).arg(text.pieces().size()));
    encoding_ = new QComboBox;
    encoding_->addItems({"latin1", "windows-1251"});
    table_ = new QTableWidget(0, 6);
    table_->setHorizontalHeaderLabels({"Index", "Record", "Offset", "String", "Length", "Room left"});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    connect(encoding_, &QComboBox::currentTextChanged, this, &TextFrame::fill);

    auto* layout = new QGridLayout(this);
    layout->addWidget(summary_, 0, 0);
    layout->addWidget(encoding_, 0, 1);
    layout->addWidget(table_, 1, 0, 1, 2);
    fill(encoding_->currentText());
}

void TextFrame::fill(const QString& encoding)
{
    const TextEncoding codec(encoding.toStdString());
    const std::vector<Content::Text::Piece>& pieces = content_->text()->pieces();
    table_->setRowCount(static_cast<int>(pieces.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const Content::Text::Piece& piece = pieces[static_cast<size_t>(row)];
        const auto length = static_cast<unsigned int>(piece.bytes.size());
        table_->setItem(row, 0, number(static_cast<unsigned int>(row)));
        table_->setItem(row, 1, number(piece.record));
        table_->setItem(row, 2, number(piece.offset));
        table_->setItem(row, 3, cell(codec.toText(piece.bytes)));
        table_->setItem(row, 4, number(length));
        table_->setItem(row, 5, number(piece.room - length));
    }
    table_->resizeColumnsToContents();
}

} // namespace tazek::Tool::Gui
