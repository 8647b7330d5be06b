// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace tazek::Tool::Gui {

// The save dialog's habits: a proposed name, and the suffix of the chosen format added when the
// user typed none.
class SaveName
{
public:
    // Empty when cancelled.
    static QString ask(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter);
    // `name` with the first suffix of `filter`, such as "png" of "Images (*.png *.jpg)", unless
    // it has a suffix of its own or is empty.
    static QString withSuffix(const QString& name, const QString& filter);
};

} // namespace tazek::Tool::Gui
