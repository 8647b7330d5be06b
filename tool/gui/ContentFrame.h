// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/File.h"

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <string>

class QGridLayout;

namespace tazek::Lbx {
class Content;
}

namespace tazek::Tool::Gui {

// Base of every widget that shows one entry in the content pane. It borrows the window's
// archive table and saves an edited archive, keeping a one-time ".orig" backup of the archive
// as the game shipped it.
class ContentFrame : public QWidget
{
    Q_OBJECT

public:
    // Throws for an archive that is not loaded or an index out of range.
    ContentFrame(Lbx::File** files, Lbx::File::LBX_FILE file, unsigned int index);
    ~ContentFrame() override;

    // Writes archive `file` back to its own path, after backing up an untouched archive, and
    // announces the change as `what` with `saved`.
    void save(Lbx::File::LBX_FILE file);
    void save(Lbx::File::LBX_FILE file, const QString& what);

    // Empties `layout`; its widgets are deleted once control is back in the event loop.
    static void clearGrid(QGridLayout* layout);
    static std::string backupPath(const std::string& path);
    // Copies with the library's safe writer, so `to` is replaced in one step or not at all;
    // refuses to replace an existing `to` unless `overwrite` is set.
    static bool copyFile(const std::string& from, const std::string& to, bool overwrite);
    // The archive in slot `file`; throws when it is not loaded.
    static Lbx::File* archive(Lbx::File** files, Lbx::File::LBX_FILE file);

    // Shows a critical message box; tests replace it.
    std::function<void(const QString& title, const QString& text)> showError;

signals:
    // The archive's whole file before and after a save, for undoing it.
    void saved(Lbx::File::LBX_FILE _file, const QString& _what, const QByteArray& _before, const QByteArray& _after);

protected:
    Lbx::Content* content_;
    Lbx::File** files_;
    Lbx::File::LBX_FILE file_;
    unsigned int index_;
    std::string name_;
    Lbx::File* archive_;
};

} // namespace tazek::Tool::Gui
