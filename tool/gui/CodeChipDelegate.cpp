// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/CodeChipDelegate.h"

#include "forms/Placeholders.h"
#include "tool/gui/PlaceholderEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace tazek::Tool::Gui {

namespace {

using Kind = Placeholders::Kind;

// margin keeps space before the first piece and after the last; padding widens each chip on both
// sides of its label.
constexpr int margin = 3;
constexpr int padding = 3;

// Light enough for black text; a colour code's chip is tinted by its colour number.
QColor chipColour(const Placeholders::Token& token)
{
    switch (token.kind) {
    case Kind::SUBSTITUTION:
        return QColor(255, 214, 140);
    case Kind::COLOUR:
        // Hue steps by 60 per colour number: colour 2 gives hue 120. The byte is read unsigned
        // before multiplying.
        return QColor::fromHsv(60 * static_cast<unsigned char>(token.bytes[0]), 90, 250);
    case Kind::NEW_LINE:
    case Kind::TAB:
        return QColor(180, 215, 255);
    default:
        return QColor(215, 215, 215);
    }
}

} // namespace

CodeChipDelegate::CodeChipDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Only the first token of `code` decides the label, and `code` must not be empty since front() and
// code[0] are read. Hex is two uppercase digits: a substitution starting with byte 0x83 shows "sub
// 83", and byte 5 would show "05".
QString CodeChipDelegate::label(const std::string& code)
{
    const Placeholders::Token token = Placeholders::tokens(code).front();
    const auto first = static_cast<unsigned char>(code[0]);
    const QString hex = QString::number(first, 16).toUpper().rightJustified(2, '0');
    switch (token.kind) {
    case Kind::SUBSTITUTION:
        return "sub " + hex;
    case Kind::COLOUR:
        return "colour " + QString::number(first);
    case Kind::NEW_LINE:
        return QString(QChar(0x21B5));
    case Kind::TAB:
        // A tab shows its second byte in decimal: a second byte of 40 shows "⇥40".
        return QString(QChar(0x21E5)) + QString::number(static_cast<unsigned char>(code[1]));
    case Kind::END:
        return "end";
    default:
        return "x" + hex;
    }
}

std::vector<CodeChipDelegate::Piece> CodeChipDelegate::layout(const std::string& bytes, const QRect& rect,
                                                              const QFontMetrics& metrics) const
{
    std::vector<Piece> pieces;
    int x = rect.left() + margin;
    for (const Placeholders::Token& token : Placeholders::tokens(bytes)) {
        const bool letters = token.kind == Kind::LETTERS;
        // Letters are shown as text decoded through the code page; every other token gets its chip
        // label.
        const QString shown = letters ? Placeholders::text(token, codePage_) : label(token.bytes);
        // A chip is its text width plus padding on both sides, and 2 pixels separate it from the
        // next piece; runs of letters touch their neighbours. A chip label 30 pixels wide takes
        // 36, and the next piece starts 38 pixels on.
        const int width = metrics.horizontalAdvance(shown) + (letters ? 0 : 2 * padding);
        pieces.push_back(
            {letters ? QRect(x, rect.top(), width, rect.height()) : QRect(x, rect.top() + 2, width, rect.height() - 4),
             token, shown});
        x += width + (letters ? 0 : 2);
    }
    return pieces;
}

void CodeChipDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // The style draws only the item's background and selection; with its text cleared, the raw
    // bytes are not drawn under the chips.
    plain.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
    painter->save();
    // Clipping keeps a long string from painting over neighbouring cells.
    painter->setClipRect(option.rect);
    const QColor text =
        option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    const std::string bytes = index.data(BYTES).toByteArray().toStdString();
    for (const Piece& piece : layout(bytes, option.rect, option.fontMetrics)) {
        if (piece.token.kind == Kind::LETTERS) {
            painter->setPen(text);
            painter->drawText(piece.rect, Qt::AlignLeft | Qt::AlignVCenter, piece.shown);
            continue;
        }
        // Each chip's border is its fill darkened by factor 160.
        painter->setPen(chipColour(piece.token).darker(160));
        painter->setBrush(chipColour(piece.token));
        painter->drawRoundedRect(piece.rect, 4, 4);
        painter->setPen(Qt::black);
        painter->drawText(piece.rect, Qt::AlignCenter, piece.shown);
    }
    painter->restore();
}

QSize CodeChipDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const std::string bytes = index.data(BYTES).toByteArray().toStdString();
    // Laid out from x = 0, so the width is the last piece's right edge plus the margin; a string
    // with no tokens still gets 2 * margin.
    const std::vector<Piece> pieces = layout(bytes, QRect(0, 0, 0, size.height()), option.fontMetrics);
    size.setWidth(pieces.empty() ? 2 * margin : pieces.back().rect.right() + margin);
    return size;
}

bool CodeChipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    // Only tooltips are handled here; other help events go to the base class.
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const std::string bytes = index.data(BYTES).toByteArray().toStdString();
    for (const Piece& piece : layout(bytes, option.rect, option.fontMetrics)) {
        // Only chips answer hovering; a run of letters never shows a tooltip.
        if (piece.token.kind != Kind::LETTERS && piece.rect.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), toolTip(piece.token), view);
            return true;
        }
    }
    // Over letters or empty space any tooltip is hidden, and the event is still reported handled
    // so the base class shows none of its own.
    QToolTip::hideText();
    return true;
}

QString CodeChipDelegate::toolTip(const Placeholders::Token& token) const
{
    return Placeholders::meaning(token) + "; written " + Placeholders::text(token, codePage_);
}

QWidget* CodeChipDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new PlaceholderEdit(parent);
    // Frameless, so the editor fits inside the cell it replaces.
    editor->setFrame(false);
    return editor;
}

} // namespace tazek::Tool::Gui
