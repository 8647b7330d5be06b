// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/CodePage.h"
#include "forms/Placeholders.h"

#include <QRect>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

namespace tazek::Tool::Gui {

// Draws a game string (its bytes in the item's BYTES role) with each code as a chip that says what
// it does: a substitution, a colour, a new line, a tab; hovering a chip tells more. Edits the
// string as text with placeholders in a PlaceholderEdit.
class CodeChipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int BYTES = Qt::UserRole + 1;

    explicit CodeChipDelegate(QObject* parent = nullptr);

    void setCodePage(const CodePage& codePage) { codePage_ = codePage; }
    // A run of letters or a code's chip, where it is drawn and what it shows.
    struct Piece
    {
        QRect rect;
        Placeholders::Token token;
        QString shown;
    };
    // The pieces of `bytes` laid out in `rect`, from its left.
    std::vector<Piece> layout(const std::string& bytes, const QRect& rect, const QFontMetrics& metrics) const;
    // What a chip tells when hovered: its meaning and its placeholder.
    QString toolTip(const Placeholders::Token& token) const;
    // "sub 83", "↵", "⇥40": what a chip shows.
    static QString label(const std::string& code);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CodePage codePage_;
};

} // namespace tazek::Tool::Gui
