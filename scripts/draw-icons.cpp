// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the window's icons into tool/gui/images/. Run once after changing the artwork:
//   g++ -std=c++17 -fPIC scripts/draw-icons.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/draw-icons
//   QT_QPA_PLATFORM=offscreen /tmp/draw-icons tool/gui/images
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// ink outlines most icons, and paper fills the page shapes and the film holes. All coordinates
// below are on a 32-unit canvas.
const QColor ink(40, 44, 52);
const QColor paper(250, 250, 246);

// This draws a sheet with its top-right corner cut off. Icons built on it draw afterwards, so
// their marks sit on the sheet.
void page(QPainter& p)
{
    QPainterPath path;
    path.moveTo(6, 2);
    path.lineTo(20, 2);
    path.lineTo(26, 8);
    path.lineTo(26, 30);
    path.lineTo(6, 30);
    path.closeSubpath();
    p.setPen(QPen(ink, 1.5));
    p.setBrush(paper);
    p.drawPath(path);
    // The crease of the folded corner runs down from (20, 2) to (20, 8), then across to (26, 8),
    // meeting the cut edge of the outline.
    p.drawPolyline(QPolygonF({QPointF(20, 2), QPointF(20, 8), QPointF(26, 8)}));
}

// A spreadsheet-like page: a green header band over a grid with rows at y 14, 18, 22 and 26 and
// columns at x 8, 16 and 24.
void abcost(QPainter& p)
{
    page(p);
    p.fillRect(QRectF(8, 10, 16, 4), QColor(76, 160, 90));
    p.setPen(QPen(QColor(120, 130, 140), 1));
    for (int y = 14; y <= 28; y += 4)
        p.drawLine(QPointF(8, y), QPointF(24, y));
    for (int x = 8; x <= 24; x += 8)
        p.drawLine(QPointF(x, 10), QPointF(x, 28));
}

// A mouse: the cable is drawn before the body so the body hides the cable's end.
void cursor(QPainter& p)
{
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(16, 9);
    cable.cubicTo(16, 4, 22, 5, 22, 1);
    p.drawPath(cable);
    p.setBrush(QColor(220, 224, 230));
    // A corner radius of half the width (8 of 16) rounds the top and bottom fully.
    p.drawRoundedRect(QRectF(8, 9, 16, 21), 8, 8);
    p.drawLine(QPointF(8, 17), QPointF(24, 17));
    p.drawLine(QPointF(16, 9), QPointF(16, 17));
    p.fillRect(QRectF(9, 10, 6.5, 6.5), QColor(90, 140, 220));
}

void empty(QPainter& p)
{
    page(p);
}

void font(QPainter& p)
{
    page(p);
    // A red letter A made of round-capped strokes and a crossbar.
    p.setPen(QPen(QColor(170, 40, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(10, 26), QPointF(16, 10), QPointF(22, 26)}));
    p.drawLine(QPointF(12.5, 20.5), QPointF(19.5, 20.5));
}

void graphic(QPainter& p)
{
    QRectF frame(2, 5, 28, 22);
    // With no pen, the sky, sun and hills have no outlines. The frame is stroked last, with no
    // brush, so it covers their edges.
    p.setPen(Qt::NoPen);
    p.fillRect(frame, QColor(120, 180, 235));
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(23, 11), 3, 3);
    QPainterPath hills;
    hills.moveTo(2, 27);
    hills.lineTo(2, 21);
    hills.cubicTo(8, 14, 12, 15, 17, 21);
    hills.cubicTo(21, 17, 26, 16, 30, 20);
    hills.lineTo(30, 27);
    hills.closeSubpath();
    p.setBrush(QColor(70, 150, 70));
    p.drawPath(hills);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
}

void person(QPainter& p, QPointF at, double scale, QColor color)
{
    p.setPen(QPen(ink, 1.2));
    p.setBrush(color);
    p.drawEllipse(at + QPointF(0, -9 * scale), 5 * scale, 5 * scale);
    QPainterPath body;
    body.moveTo(at + QPointF(-9 * scale, 12 * scale));
    // The shoulders curve from left to right, and closeSubpath adds the flat base 12 × scale below
    // `at`.
    body.cubicTo(at + QPointF(-9 * scale, 0), at + QPointF(9 * scale, 0), at + QPointF(9 * scale, 12 * scale));
    body.closeSubpath();
    p.drawPath(body);
}

void leader(QPainter& p)
{
    person(p, QPointF(16, 17), 1.1, QColor(90, 140, 220));
}

void race(QPainter& p)
{
    person(p, QPointF(11, 18), 0.9, QColor(90, 170, 110));
    // The second figure is drawn later, so it overlaps the first.
    person(p, QPointF(21, 19), 0.9, QColor(210, 140, 70));
}

void sound(QPainter& p)
{
    // A musical note: a filled head, a stem, and a curved flag closed back onto the stem.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(11, 25), 5, 4);
    p.drawRect(QRectF(14, 4, 2.5, 21));
    QPainterPath flag;
    flag.moveTo(16.5, 4);
    flag.cubicTo(20, 9, 27, 9, 25, 18);
    flag.cubicTo(24, 12, 20, 12, 16.5, 11);
    flag.closeSubpath();
    p.drawPath(flag);
}

void text(QPainter& p)
{
    page(p);
    p.setPen(QPen(QColor(110, 120, 130), 1.5));
    for (int y = 12; y <= 26; y += 3)
        p.drawLine(QPointF(9, y), QPointF(y == 26 ? 17 : 23, y));
}

void unknown(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 52, 58));
    // A plain dark square.
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 3, 3);
}

// A strip of film: a dark band with sprocket holes along both edges around a picture with a play
// triangle.
void video(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(2, 5, 28, 22), 3, 3);
    p.setBrush(paper);
    // Sprocket holes sit at three heights on both edges, punched in the paper colour over the dark
    // band.
    for (double y : {8.0, 14.5, 21.0}) {
        p.drawRect(QRectF(4, y, 2.5, 3));
        p.drawRect(QRectF(25.5, y, 2.5, 3));
    }
    p.fillRect(QRectF(9, 8, 14, 16), QColor(120, 180, 235));
    QPainterPath play;
    play.moveTo(13, 11);
    play.lineTo(13, 21);
    play.lineTo(20.5, 16);
    play.closeSubpath();
    p.setBrush(paper);
    p.drawPath(play);
}

// The body of the crate that both archive icons share. Each adds its own lid on top.
void boxBody(QPainter& p)
{
    p.setPen(QPen(ink, 1.5));
    p.setBrush(QColor(196, 150, 96));
    p.drawRect(QRectF(5, 14, 22, 15));
    p.setPen(QPen(QColor(150, 105, 60), 2));
    p.drawLine(QPointF(16, 15), QPointF(16, 28));
}

void lbxOrig(QPainter& p)
{
    boxBody(p);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(QColor(214, 170, 116));
    // A closed lid, slightly wider than the body.
    p.drawRect(QRectF(3, 9, 26, 5));
}

void lbxChanged(QPainter& p)
{
    boxBody(p);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(QColor(214, 170, 116));
    // Two flaps open outward, and a red plus above marks the archive as changed.
    p.drawPolygon(QPolygonF({QPointF(5, 14), QPointF(1, 7), QPointF(11, 3), QPointF(15, 10)}));
    p.drawPolygon(QPolygonF({QPointF(27, 14), QPointF(31, 7), QPointF(21, 3), QPointF(17, 10)}));
    p.setPen(QPen(QColor(230, 70, 60), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 2), QPointF(16, 9));
    p.drawLine(QPointF(13, 5), QPointF(19, 5));
}

// The window icon: a ringed planet over a star field, drawn on a 32-unit canvas and scaled.
void tool(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(18, 22, 48));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.setBrush(QColor(230, 230, 255));
    for (QPointF star : {QPointF(6, 7), QPointF(25, 5), QPointF(27, 24), QPointF(8, 26), QPointF(19, 4)})
        p.drawEllipse(star, 0.5, 0.5);
    QRadialGradient globe(QPointF(13, 13), 10);
    globe.setColorAt(0, QColor(250, 190, 90));
    globe.setColorAt(1, QColor(170, 70, 40));
    // save and restore keep the translation and rotation from reaching later drawing.
    p.save();
    p.translate(16, 16);
    p.rotate(-20);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 200, 240), 1.6));
    // The ring is drawn in two halves. The upper half (start 180°, span −180°, in 1/16 degrees)
    // goes before the globe, which covers it; the lower half goes after, so the planet sits inside
    // the ring.
    p.drawArc(QRectF(-14, -4, 28, 8), 180 * 16, -180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(globe);
    p.drawEllipse(QPointF(0, 0), 8, 8);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(150, 200, 240), 1.6));
    p.drawArc(QRectF(-14, -4, 28, 8), 180 * 16, 180 * 16);
    p.restore();
}

bool draw(const QString& folder, const QString& name, int size, const std::function<void(QPainter&)>& art)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // The image is cleared to transparent, so anything not painted stays see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Artwork drawn for 32 units fills any size; at 256 the factor is 8.
    painter.scale(size / 32.0, size / 32.0);
    art(painter);
    painter.end();
    return image.save(folder + "/" + name, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    // The application is built before the argument check because it removes the options Qt
    // recognises from argc and argv.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-icons <folder>\n");
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::pair<const char*, std::function<void(QPainter&)>> icons[] = {
        {"tool-abcost.png", abcost},    {"tool-cursor.png", cursor},   {"tool-empty.png", empty},
        {"tool-font.png", font},        {"tool-graphic.png", graphic}, {"tool-leader.png", leader},
        {"tool-race.png", race},        {"tool-sound.png", sound},     {"tool-text.png", text},
        {"tool-unknown.png", unknown},  {"tool-video.png", video},     {"tool-lbx_changed.png", lbxChanged},
        {"tool-lbx_orig.png", lbxOrig},
    };
    // The window icon is drawn at 256 pixels; every other icon at 32.
    bool ok = draw(folder, "tool.png", 256, tool);
    for (const auto& [name, art] : icons)
        ok = draw(folder, name, 32, art) && ok;
    return ok ? 0 : 1;
}
