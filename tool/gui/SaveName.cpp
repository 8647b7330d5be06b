// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/SaveName.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace tazek::Tool::Gui {

QString SaveName::ask(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter)
{
    // chosen starts as the whole filter so the dialog preselects it. The dialog then writes back
    // the filter the user actually picked.
    QString chosen = filter;
    const QString name = QFileDialog::getSaveFileName(parent, caption, proposed, filter, &chosen);
    return withSuffix(name, chosen);
}

QString SaveName::withSuffix(const QString& name, const QString& filter)
{
    // A filter with no "*.word", such as "All files (*)", gives no match, so the name is returned
    // as typed.
    const QRegularExpressionMatch first = QRegularExpression(R"(\*\.(\w+))").match(filter);
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty() || !first.hasMatch())
        return name;
    return name + "." + first.captured(1);
}

} // namespace tazek::Tool::Gui
