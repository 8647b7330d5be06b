// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/ContentFrame.h"

#include "lbx/InputFile.h"
#include "lbx/OutputFile.h"

#include <QFile>
#include <QGridLayout>
#include <QMessageBox>

#include <stdexcept>
#include <vector>

namespace tazek::Tool::Gui {

using Lbx::File;

// content_ comes from archive(), which throws first for an unloaded archive; archive_ reads the
// same slot only after that check.
ContentFrame::ContentFrame(File** files, File::LBX_FILE file, unsigned int index)
    : showError([this](const QString& title, const QString& text) {
          QMessageBox::critical(this, title, text, QMessageBox::Ok);
      }),
      content_(archive(files, file)->at(index)), files_(files), file_(file), index_(index),
      name_(File::LBX_FILE_NAME(file)), archive_(files[file])
{
}

ContentFrame::~ContentFrame() = default;

File* ContentFrame::archive(File** files, File::LBX_FILE file)
{
    // A null table, a slot past the last known archive and an empty slot are all rejected the same
    // way.
    if (!files || file >= File::LBX_UNKNOWN || !files[file])
        throw std::runtime_error("archive " + File::LBX_FILE_NAME(file) + " is not loaded");
    return files[file];
}

namespace {

// The file's bytes, or none when it cannot be read.
QByteArray contents(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // An unreadable file gives an empty array, so the before or after state handed to `saved` can
    // be empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void ContentFrame::save(File::LBX_FILE file)
{
    save(file, QString::fromStdString("change of " + File::LBX_FILE_NAME(file)));
}

void ContentFrame::save(File::LBX_FILE file, const QString& what)
{
    File* lbx = archive(files_, file);
    // Read before writing: this is the state an undo writes back.
    const QByteArray before = contents(lbx->path());
    // Only an untagged archive is backed up, and only when no backup exists yet, so the first
    // backup is never replaced; if it cannot be made, the archive is not written at all.
    if (!lbx->tagged()) {
        const std::string backup = backupPath(lbx->path());
        if (!QFile::exists(QString::fromStdString(backup)) && !copyFile(lbx->path(), backup, false)) {
            showError("error", "<b>error</b><br><br> Could not save backup file '" +
                                   QString::fromStdString(backup).toHtmlEscaped() +
                                   "'.<br>Changes will not be permanent.");
            return;
        }
    }
    lbx->write(lbx->path());
    // The after state is read back from disk, so undo and redo deal in the exact bytes written.
    emit saved(file, what, before, contents(lbx->path()));
}

void ContentFrame::clearGrid(QGridLayout* layout)
{
    // takeAt(0) returns null once the layout is empty; deleteLater defers each widget's deletion
    // to the event loop, so a widget still on the call stack is not destroyed under it.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

std::string ContentFrame::backupPath(const std::string& path)
{
    // "a.lbx" backs up to "a.lbx.orig" in the same folder.
    return path + ".orig";
}

bool ContentFrame::copyFile(const std::string& from, const std::string& to, bool overwrite)
{
    Lbx::InputFile source(from);
    // Fails without writing for a source that cannot be opened or, without `overwrite`, a target
    // that exists; read and write errors also come back as false, not as exceptions.
    if (!source.isOpen() || (!overwrite && QFile::exists(QString::fromStdString(to))))
        return false;
    try {
        std::vector<char> bytes(source.size());
        source.read(0, bytes.data(), bytes.size());
        Lbx::OutputFile::write(to, bytes.data(), bytes.size());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace tazek::Tool::Gui
