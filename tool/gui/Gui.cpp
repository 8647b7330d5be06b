#include "tool/gui/Gui.h"

#include "tool/gui/MainWindow.h"

#include <QApplication>

namespace tazek::Tool::Gui {

int show(std::string path, std::string help)
{
    int argc = 0;
    QApplication application(argc, nullptr);
    // Where the window's settings are kept.
    QApplication::setOrganizationName("tazek");
    QApplication::setApplicationName("tazek-tool");
    MainWindow window(std::move(path), std::move(help));
    window.show();
    return application.exec();
}

} // namespace tazek::Tool::Gui
