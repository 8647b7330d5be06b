#include "tool/gui/Gui.h"

#include "tool/gui/MainWindow.h"

#include <QApplication>

namespace tazek::Tool::Gui {

int show(std::string path, std::string help)
{
    int argc = 0;
    // Desktops match the window to the installed tazek-tool.desktop by these names.
    QApplication::setApplicationName("tazek-tool");
    QApplication::setOrganizationName("tazek");
    QApplication::setDesktopFileName("tazek-tool");
    QApplication application(argc, nullptr);
    MainWindow window(std::move(path), std::move(help));
    window.show();
    return application.exec();
}

} // namespace tazek::Tool::Gui
