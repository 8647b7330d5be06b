// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/ArchiveEdit.h"

#include <utility>

namespace tazek::Tool::Gui {

ArchiveEdit::ArchiveEdit(const QString& text, Lbx::File::LBX_FILE file, QByteArray before, QByteArray after,
                         Apply apply)
    : QUndoCommand(text), file_(file), before_(std::move(before)), after_(std::move(after)), apply_(std::move(apply))
{
}

void ArchiveEdit::undo()
{
    // Always writes the before state and clears applied_, so the next redo writes the after state.
    apply_(file_, before_);
    applied_ = false;
}

void ArchiveEdit::redo()
{
    // applied_ starts true, which skips the redo run on push; every later redo follows an undo.
    if (!applied_)
        apply_(file_, after_);
    applied_ = true;
}

} // namespace tazek::Tool::Gui
