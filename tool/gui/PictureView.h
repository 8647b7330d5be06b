// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QScrollArea>

class QLabel;

namespace tazek::Tool::Gui {

// A picture in a scroll area, enlarged in whole steps without smoothing so that every pixel stays
// a sharp square, over white, a checkerboard or a chosen colour where it is transparent. The
// background is remembered between sessions; the zoom starts at 1:1.
class PictureView : public QScrollArea
{
    Q_OBJECT

public:
    enum Background { WHITE, CHECKERBOARD, COLOUR };
    static constexpr int MAX_ZOOM = 16;

    PictureView();

    // Shows a copy of `image`.
    void setImage(const QImage& image);
    QLabel* label() const { return label_; }

    int zoom() const { return zoom_; }
    // Clamped to 1 to MAX_ZOOM.
    void setZoom(int zoom);
    void zoomIn() { setZoom(zoom_ + 1); }
    void zoomOut() { setZoom(zoom_ - 1); }
    // The largest zoom at which the whole picture fits the visible area.
    void fit();

    Background background() const { return background_; }
    QColor backgroundColour() const { return colour_; }
    void setBackground(Background background, const QColor& colour = Qt::white);

signals:
    void zoomChanged(int zoom);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void refresh();

    QLabel* label_;
    QImage image_;
    int zoom_ = 1;
    Background background_ = WHITE;
    QColor colour_ = Qt::white;
};

} // namespace tazek::Tool::Gui
