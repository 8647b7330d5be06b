// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up baseline of tazek-tool: a program that links Qt's Core, Gui and Widgets as the
// tool does, prints one line and exits.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    // Never taken; it keeps all three libraries linked.
    if (argc < 0) {
        QApplication application(argc, argv);
        QWidget widget;
        widget.show();
        return QImage(1, 1, QImage::Format_RGBA8888).isNull() ? 1 : application.exec();
    }
    std::puts(qVersion());
    return 0;
}
