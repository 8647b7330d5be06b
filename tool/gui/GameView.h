// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace tazek::Tool::Gui {

// How the window draws graphics: glass translucent over what lies beneath, and frames composed
// and played as the game does; or each as stored. Both start on; the View menu turns them off
// and every graphic shown follows at once.
class GameView : public QObject
{
    Q_OBJECT

public:
    static GameView& instance();

    bool glass() const { return glass_; }
    bool frames() const { return frames_; }
    void setGlass(bool on);
    void setFrames(bool on);

signals:
    void changed();

private:
    bool glass_ = true;
    bool frames_ = true;
};

} // namespace tazek::Tool::Gui
