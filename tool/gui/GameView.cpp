// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/GameView.h"

namespace tazek::Tool::Gui {

GameView& GameView::instance()
{
    static GameView view;
    return view;
}

// Each setter emits changed only on a real change, so setting the current value again makes no
// shown graphic redraw.
void GameView::setGlass(bool on)
{
    if (on == glass_)
        return;
    glass_ = on;
    emit changed();
}

void GameView::setFrames(bool on)
{
    if (on == frames_)
        return;
    frames_ = on;
    emit changed();
}

} // namespace tazek::Tool::Gui
