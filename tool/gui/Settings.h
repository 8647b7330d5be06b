// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QMainWindow;
class QSplitter;

namespace tazek::Tool::Gui {

// What the window remembers between sessions, under the application's organisation and name:
// the folders opened last and the window's size and splitter positions.
class Settings
{
public:
    static constexpr int RECENT = 8;

    // The folders opened last, the latest first.
    static QStringList recentFolders();
    static void addRecentFolder(const QString& folder);
    static void removeRecentFolder(const QString& folder);
    // Each leaves the widget as it is when nothing was stored yet.
    static void restoreWindow(QMainWindow* window);
    // For a splitter whose panes are all shown.
    static void restoreSplitter(QSplitter* splitter);
    // Keeps the splitter's positions only while all its panes are shown.
    static void storeWindow(const QMainWindow* window, const QSplitter* splitter);
};

} // namespace tazek::Tool::Gui
