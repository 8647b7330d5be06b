// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/PlaceholderEdit.h"

#include <QKeyEvent>

#include <algorithm>

namespace tazek::Tool::Gui {

namespace {

// The placeholder around position `at` (between characters at - 1 and at), as [start, end), or false.
bool placeholderAround(const QString& text, int at, int* start, int* end)
{
    // Finds the last '{' before the position, then the first '}' after it. For "a{x}b" at 3, open
    // is 1 and close is 3, giving [1, 4).
    const int open = text.lastIndexOf('{', at - 1);
    if (open < 0)
        return false;
    const int close = text.indexOf('}', open);
    // A '}' that closes before the position, or a '{' inside the braces, means no placeholder
    // surrounds it.
    if (close < 0 || close < at - 1 || text.mid(open + 1, close - open - 1).contains('{'))
        return false;
    *start = open;
    *end = close + 1;
    return true;
}

} // namespace

PlaceholderEdit::PlaceholderEdit(QWidget* parent) : QLineEdit(parent) {}

// The span a key would remove is the selection, or else the one character before the cursor for
// Backspace or after it for Delete. That span grows to cover any placeholder it starts or ends in.
// The result is true only when the span grew.
bool PlaceholderEdit::widened(int key, int* start, int* end) const
{
    const QString content = text();
    if (hasSelectedText()) {
        *start = selectionStart();
        *end = *start + selectedText().size();
    } else {
        *start = key == Qt::Key_Backspace ? cursorPosition() - 1 : cursorPosition();
        *end = *start + 1;
        if (*start < 0 || *end > content.size())
            return false;
    }
    const int wanted[] = {*start, *end};
    int from = 0;
    int to = 0;
    if (placeholderAround(content, *start + 1, &from, &to))
        *start = std::min(*start, from);
    if (placeholderAround(content, *end, &from, &to))
        *end = std::max(*end, to);
    return *start != wanted[0] || *end != wanted[1];
}

void PlaceholderEdit::keyPressEvent(QKeyEvent* event)
{
    int start = 0;
    int end = 0;
    const bool deletion = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    // The first press only selects the whole placeholder. The next press finds nothing left to
    // widen, so the line edit deletes the selection.
    if (deletion && widened(event->key(), &start, &end)) {
        setSelection(start, end - start);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace tazek::Tool::Gui
