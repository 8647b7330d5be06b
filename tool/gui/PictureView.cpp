// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/PictureView.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSettings>
#include <QWheelEvent>

#include <algorithm>

namespace tazek::Tool::Gui {

namespace {

// The side, in pixels of the zoomed picture, of one checkerboard square.
constexpr int CHECKER_SQUARE = 8;
const char* const BACKGROUND_KEY = "picture/background";
const char* const COLOUR_KEY = "picture/backgroundColour";

void paintChecker(QPainter& painter, const QSize& size)
{
    painter.fillRect(QRect(QPoint(), size), QColor(0xCC, 0xCC, 0xCC));
    // Each row of squares starts one square further right than the row above. With squares of 8,
    // the row at y = 8 starts at x = 8.
    for (int y = 0; y < size.height(); y += CHECKER_SQUARE)
        for (int x = (y / CHECKER_SQUARE % 2) * CHECKER_SQUARE; x < size.width(); x += 2 * CHECKER_SQUARE)
            painter.fillRect(x, y, CHECKER_SQUARE, CHECKER_SQUARE, QColor(0x99, 0x99, 0x99));
}

} // namespace

PictureView::PictureView() : label_(new QLabel)
{
    label_->setStyleSheet("background-color: #FFFFFF;");
    setWidget(label_);
    setAlignment(Qt::AlignCenter);
    const QSettings settings;
    // A stored value outside the enum is ignored, leaving a white background. The colour is read
    // only together with a valid mode.
    const int stored = settings.value(BACKGROUND_KEY, WHITE).toInt();
    if (stored >= WHITE && stored <= COLOUR) {
        background_ = static_cast<Background>(stored);
        colour_ = settings.value(COLOUR_KEY, QColor(Qt::white)).value<QColor>();
    }
}

void PictureView::setImage(const QImage& image)
{
    // A deep copy, so later changes to the caller's image do not reach the view.
    image_ = image.copy();
    refresh();
}

void PictureView::setZoom(int zoom)
{
    zoom = std::clamp(zoom, 1, MAX_ZOOM);
    // An unchanged zoom neither redraws nor emits zoomChanged.
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    refresh();
    emit zoomChanged(zoom_);
}

void PictureView::fit()
{
    if (image_.isNull())
        return;
    const QSize room = maximumViewportSize();
    // Integer division keeps whole steps. A 64 × 48 picture in a 500 × 300 area gives min(7, 6) =
    // 6. A picture larger than the area gives 0, which setZoom clamps to 1.
    setZoom(std::min(room.width() / image_.width(), room.height() / image_.height()));
}

void PictureView::setBackground(Background background, const QColor& colour)
{
    background_ = background;
    colour_ = colour;
    QSettings settings;
    settings.setValue(BACKGROUND_KEY, int(background));
    settings.setValue(COLOUR_KEY, colour);
    refresh();
}

void PictureView::wheelEvent(QWheelEvent* event)
{
    // Without Ctrl the wheel scrolls as usual.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Only the sign of the vertical delta counts: each event changes the zoom by one step.
    const int steps = event->angleDelta().y();
    if (steps > 0)
        zoomIn();
    else if (steps < 0)
        zoomOut();
    event->accept();
}

void PictureView::refresh()
{
    if (image_.isNull())
        return;
    const QSize size = image_.size() * zoom_;
    // Fixing the label at the zoomed size is what lets the scroll area scroll over it.
    label_->setFixedSize(size);
    const QImage scaled = zoom_ == 1 ? image_ : image_.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Over white the picture is shown as it is, on the label's white style background.
    if (background_ == WHITE) {
        label_->setPixmap(QPixmap::fromImage(scaled));
        return;
    }
    // The background is painted first and the picture drawn over it, so its transparent pixels
    // show the background. The painter is ended before the pixmap is handed over.
    QPixmap composed(size);
    QPainter painter(&composed);
    if (background_ == CHECKERBOARD)
        paintChecker(painter, size);
    else
        painter.fillRect(QRect(QPoint(), size), colour_);
    painter.drawImage(0, 0, scaled);
    painter.end();
    label_->setPixmap(composed);
}

} // namespace tazek::Tool::Gui
