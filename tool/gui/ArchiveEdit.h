// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/File.h"

#include <QByteArray>
#include <QUndoCommand>

#include <functional>

namespace tazek::Tool::Gui {

// One saved change of an archive, undone and redone by writing back the archive's whole file as
// it was before or after the change, so that either state returns byte for byte.
class ArchiveEdit : public QUndoCommand
{
public:
    // Writes `bytes` as archive `file` and takes the archive up again.
    using Apply = std::function<void(Lbx::File::LBX_FILE file, const QByteArray& bytes)>;

    // The change is already on disk: the first redo, which the undo stack runs on push, is skipped.
    ArchiveEdit(const QString& text, Lbx::File::LBX_FILE file, QByteArray before, QByteArray after, Apply apply);

    void undo() override;
    void redo() override;

private:
    Lbx::File::LBX_FILE file_;
    QByteArray before_;
    QByteArray after_;
    Apply apply_;
    bool applied_ = true;
};

} // namespace tazek::Tool::Gui
