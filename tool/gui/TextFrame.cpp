// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/TextFrame.h"

#include "forms/Placeholders.h"
#include "forms/TranslationCheck.h"
#include "lbx/Font.h"
#include "lbx/Text.h"
#include "tool/gui/CodeChipDelegate.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>

namespace tazek::Tool::Gui {

using Lbx::Content;
using Lbx::File;

namespace {

// The column order of the table. COLUMNS is the count (8), used to size it.
enum Column { INDEX, RECORD, OFFSET, STRING, LENGTH, ROOM_LEFT, WIDTH, ORIGINAL_WIDTH, COLUMNS };

// Widths are measured in this style until another is chosen.
constexpr int defaultStyle = 2;

QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QTableWidgetItem* number(int value)
{
    // A negative value leaves the cell empty. A string longer than its room, for instance, gets a
    // blank room-left cell.
    QTableWidgetItem* item = cell(value < 0 ? QString() : QString::number(value));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TextFrame::TextFrame(File** files, File::LBX_FILE file, unsigned int index) : ContentFrame(files, file, index)
{
    const Content::Text& text = *content_->text();
    summary_ = new QLabel(
        QString("%1 records of %2 bytes, %3 strings").arg(text.count()).arg(text.width()).arg(text.pieces().size()));
    encoding_ = new QComboBox;
    // Each name is passed to CodePage in fill. The first, "1252", is selected at start.
    encoding_->addItems({"1252", "1251", "1250", "437", "850", "latin1"});
    encoding_->setToolTip("the code page that reads the letters");
    encoding_->setAccessibleName("Code page");
    style_ = new QSpinBox;
    style_->setRange(0, Content::Font::STYLES - 1);
    style_->setValue(defaultStyle);
    style_->setPrefix("style ");
    style_->setToolTip("the style of the game's font in which widths are measured");
    style_->setAccessibleName("Font style of the widths");
    problems_ = new QLabel;
    problems_->setWordWrap(true);
    table_ = new QTableWidget(0, COLUMNS);
    table_->setHorizontalHeaderLabels(
        {"Index", "Record", "Offset", "String", "Length", "Room left", "Width", "Original width"});
    table_->verticalHeader()->hide();
    table_->setAccessibleName("Strings");
    table_->horizontalHeader()->setSectionResizeMode(STRING, QHeaderView::Stretch);
    // With AnyKeyPressed, typing on a selected string starts editing it.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // The delegate draws codes as chips in the STRING column. It needs the current code page,
    // which fill gives it.
    delegate_ = new CodeChipDelegate(table_);
    table_->setItemDelegateForColumn(STRING, delegate_);
    connect(encoding_, &QComboBox::currentTextChanged, this, &TextFrame::fill);
    connect(style_, QOverload<int>::of(&QSpinBox::valueChanged), this, &TextFrame::fill);
    connect(table_, &QTableWidget::itemChanged, this, &TextFrame::onChanged);
    // Queued, so that edit, which rebuilds every row through fill, runs only after the current
    // itemChanged delivery has returned.
    connect(this, &TextFrame::stringEdited, this, &TextFrame::edit, Qt::QueuedConnection);

    auto* layout = new QGridLayout(this);
    auto* codePage = new QLabel("Code page:");
    codePage->setBuddy(encoding_);
    layout->addWidget(summary_, 0, 0);
    layout->addWidget(codePage, 0, 1);
    layout->addWidget(encoding_, 0, 2);
    layout->addWidget(style_, 0, 3);
    layout->addWidget(table_, 1, 0, 1, 4);
    layout->addWidget(problems_, 2, 0, 1, 4);
    layout->setColumnStretch(0, 1);
    // readOriginals must run before fill, because fill reads one entry of originals_ per row.
    readOriginals();
    fill();
}

TextFrame::~TextFrame() = default;

void TextFrame::readOriginals()
{
    // originals_ starts as the current bytes, so every row has an original even when there is no
    // backup.
    for (const Content::Text::Piece& piece : content_->text()->pieces())
        originals_.push_back(piece.bytes);
    const std::string backup = backupPath(archive_->path());
    if (!QFile::exists(QString::fromStdString(backup)))
        return;
    try {
        std::unique_ptr<Content> shipped(File::at(backup, index_));
        // A backup entry of another type or with another number of strings is ignored as a whole,
        // and the current strings stay as originals.
        if (shipped->type() != Content::TEXT || shipped->text()->pieces().size() != originals_.size())
            return;
        for (size_t k = 0; k < originals_.size(); ++k)
            originals_[k] = shipped->text()->pieces()[k].bytes;
    } catch (const std::exception&) {
        // A backup that cannot be read leaves the strings as first shown.
    }
}

const Content::Font* TextFrame::gameFont() const
{
    File* fonts = files_[File::FONTS];
    // A FONTS file that is not loaded gives a null pointer, which ends the loop at once and yields
    // null.
    for (unsigned int i = 0; fonts && i < fonts->size(); ++i)
        if (fonts->at(i)->type() == Content::FONT)
            return fonts->at(i)->font();
    return nullptr;
}

std::string TextFrame::where(int row) const
{
    // Name "X", index 3 and row 5 give "X 3 string 5". This label goes into the problem report and
    // the save.
    return name_ + " " + std::to_string(index_) + " string " + std::to_string(row);
}

void TextFrame::fill()
{
    // While filling_ is set, onChanged ignores the itemChanged signals that setItem raises below.
    filling_ = true;
    // The code page is read again on every fill, so choosing another one in the box decodes and
    // measures every string anew.
    codePage_ = CodePage(encoding_->currentText().toStdString());
    delegate_->setCodePage(codePage_);
    const TranslationCheck checker(codePage_, gameFont(), static_cast<unsigned int>(style_->value()));
    const std::vector<Content::Text::Piece>& pieces = content_->text()->pieces();
    table_->setRowCount(static_cast<int>(pieces.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const Content::Text::Piece& piece = pieces[static_cast<size_t>(row)];
        const auto length = static_cast<int>(piece.bytes.size());
        auto* string = new QTableWidgetItem(Placeholders::text(piece.bytes, codePage_));
        // The cell shows the text with placeholders, while the raw bytes are kept under the BYTES
        // role for the delegate to draw chips from.
        string->setData(CodeChipDelegate::BYTES, QByteArray::fromStdString(piece.bytes));
        string->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        string->setToolTip("double-click to edit; codes are written as placeholders such as {s80}");
        table_->setItem(row, INDEX, number(row));
        table_->setItem(row, RECORD, number(static_cast<int>(piece.record)));
        table_->setItem(row, OFFSET, number(static_cast<int>(piece.offset)));
        table_->setItem(row, STRING, string);
        table_->setItem(row, LENGTH, number(length));
        // Room left is room minus length. Room 20 with length 14 shows 6.
        table_->setItem(row, ROOM_LEFT, number(static_cast<int>(piece.room) - length));
        table_->setItem(row, WIDTH, number(checker.width(piece.bytes)));
        table_->setItem(row, ORIGINAL_WIDTH, number(checker.width(originals_[static_cast<size_t>(row)])));
    }
    table_->resizeColumnsToContents();
    filling_ = false;
}

void TextFrame::onChanged(QTableWidgetItem* item)
{
    // Changes made by fill itself, and changes to any other column, are ignored.
    if (filling_ || item->column() != STRING)
        return;
    // The item is replaced by the edit: leave the table's own handling of it first.
    emit stringEdited(item->row(), item->text());
}

bool TextFrame::edit(int row, const QString& text)
{
    const Content::Text& strings = *content_->text();
    const Content::Text::Piece& piece = strings.pieces().at(static_cast<size_t>(row));
    const TranslationCheck checker(codePage_, gameFont(), static_cast<unsigned int>(style_->value()));
    std::vector<TranslationCheck::Problem> problems;
    // check encodes the placeholder text back into bytes and appends every problem it finds to
    // problems.
    const std::string bytes =
        checker.check(QString::fromStdString(where(row)), piece.bytes, text, piece.room, problems);
    TranslationCheck::sort(problems);
    const QString report = QString::fromStdString(TranslationCheck::report(problems));
    problems_->setText(report);
    // A refused or unchanged string is not stored. fill puts the stored text back into the cell,
    // and the message box appears only for errors.
    if (TranslationCheck::hasErrors(problems) || bytes == piece.bytes) {
        if (TranslationCheck::hasErrors(problems))
            showError("error", "<b>The string does not fit</b><br><br>" + report.toHtmlEscaped().replace("\n", "<br>"));
        fill();
        return false;
    }
    // The whole list of strings is rebuilt with this one swapped in, and strings.edit builds a new
    // entry from it.
    std::vector<std::string> edited;
    for (const Content::Text::Piece& each : strings.pieces())
        edited.push_back(each.bytes);
    edited[static_cast<size_t>(row)] = bytes;
    std::unique_ptr<Content> fresh(strings.edit(edited));
    // Reserving before the replace means the emplace_back after it cannot fail on allocation once
    // the archive already points at the new entry.
    replaced_.reserve(replaced_.size() + 1);
    Content* old = archive_->at(index_);
    // The archive now holds the new entry. The old one moves into replaced_ and the new one
    // becomes content_ when fresh releases it.
    archive_->replace(index_, fresh.get());
    replaced_.emplace_back(old);
    content_ = fresh.release();
    save(file_, QString::fromStdString(where(row)));
    // Refilling shows the new length, room left and width.
    fill();
    return true;
}

} // namespace tazek::Tool::Gui
