// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/Settings.h"

#include <QMainWindow>
#include <QSettings>
#include <QSplitter>

namespace tazek::Tool::Gui {

namespace {

void storeRecent(QStringList folders)
{
    // The list is cut to RECENT entries by dropping from the end, where the oldest folders sit.
    while (folders.size() > Settings::RECENT)
        folders.removeLast();
    QSettings().setValue("recentFolders", folders);
}

} // namespace

QStringList Settings::recentFolders()
{
    return QSettings().value("recentFolders").toStringList();
}

void Settings::addRecentFolder(const QString& folder)
{
    QStringList folders = recentFolders();
    // Removing before prepending moves a listed folder to the front instead of listing it twice.
    // For example, adding b to [a, b, c] gives [b, a, c].
    folders.removeAll(folder);
    folders.prepend(folder);
    storeRecent(folders);
}

void Settings::removeRecentFolder(const QString& folder)
{
    QStringList folders = recentFolders();
    folders.removeAll(folder);
    storeRecent(folders);
}

void Settings::restoreWindow(QMainWindow* window)
{
    window->restoreGeometry(QSettings().value("window/geometry").toByteArray());
}

void Settings::restoreSplitter(QSplitter* splitter)
{
    QList<int> sizes;
    for (const QVariant& size : QSettings().value("window/splitter").toList())
        sizes << size.toInt();
    // Stored sizes are used only when their count matches the splitter's panes. Nothing stored, or
    // a different count, leaves the splitter unchanged.
    if (sizes.size() == splitter->count())
        splitter->setSizes(sizes);
}

void Settings::storeWindow(const QMainWindow* window, const QSplitter* splitter)
{
    QSettings settings;
    settings.setValue("window/geometry", window->saveGeometry());
    QVariantList sizes;
    for (const int size : splitter->sizes()) {
        // A zero size marks a hidden pane. Returning here keeps the splitter sizes stored earlier,
        // while the geometry above is already written.
        if (size == 0)
            return;
        sizes << size;
    }
    settings.setValue("window/splitter", sizes);
}

} // namespace tazek::Tool::Gui
