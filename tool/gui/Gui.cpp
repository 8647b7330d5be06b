#include "tool/gui/Gui.h"

#include <QApplication>
#include <QMainWindow>

namespace tazek::Tool::Gui {

int show(std::string, std::string)
{
    int argc = 0;
    QApplication application(argc, nullptr);
    QMainWindow window;
    window.setWindowTitle("tazek-tool");
    window.resize(800, 500);
    window.show();
    return application.exec();
}

} // namespace tazek::Tool::Gui
