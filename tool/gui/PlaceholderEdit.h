// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace tazek::Tool::Gui {

// A line editor for a string with placeholders ("{s83}"): Backspace or Delete next to one, or over
// a selection that cuts into one, first selects the placeholders whole; only the next press deletes
// them, so that no code is lost by accident.
class PlaceholderEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit PlaceholderEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The span a deletion by `key` would remove, widened to whole placeholders; its start and end.
    bool widened(int key, int* start, int* end) const;
};

} // namespace tazek::Tool::Gui
