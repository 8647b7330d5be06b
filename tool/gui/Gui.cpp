// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/gui/Gui.h"

#include "tool/gui/MainWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tazek::Tool::Gui {

namespace {

QtMessageHandler qtHandler = nullptr;
// While the window starts, Qt's warnings wait here: the first one tells why a display failed.
bool starting = false;
std::vector<std::pair<QtMsgType, QString>> startWarnings;

bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// Whether one of the platforms that Qt will try, in QT_QPA_PLATFORM's order, has a display to
// connect to. Platforms that need none (offscreen, minimal, ...) are left to Qt.
bool displayFound()
{
    std::istringstream platforms(isSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "xcb");
    for (std::string platform; std::getline(platforms, platform, ';');) {
        platform = platform.substr(0, platform.find(':'));
        if (platform == "xcb" ? isSet("DISPLAY") : platform.rfind("wayland", 0) != 0 || isSet("WAYLAND_DISPLAY"))
            return true;
    }
    return false;
}

// Qt gives up on a display that does not answer with a fatal message and an abort, which would
// leave a core dump: the cause becomes our error line and the program exits as after any error.
void exitOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (starting)
            startWarnings.emplace_back(type, message);
        else
            qtHandler(type, context, message);
        return;
    }
    const QString cause = startWarnings.empty() ? message : startWarnings.front().second;
    std::fprintf(stderr, "error: could not open the window: %s\n", cause.section('\n', 0, 0).toLocal8Bit().data());
    std::fflush(stderr);
    std::_Exit(1);
}

// The warnings of a start that succeeded are shown as Qt would have shown them.
void endStart()
{
    starting = false;
    for (const auto& [type, message] : startWarnings)
        qtHandler(type, QMessageLogContext(), message);
    startWarnings.clear();
}

} // namespace

int show(std::string path, std::string help)
{
    if (!displayFound())
        throw std::runtime_error("could not open the window: no display to show it on (DISPLAY is not "
                                 "set); the commands of --help work without one");
    qtHandler = qInstallMessageHandler(exitOnFatal);
    starting = true;
    int argc = 0;
    // Desktops match the window to the installed tazek-tool.desktop by these names.
    QApplication::setApplicationName("tazek-tool");
    QApplication::setOrganizationName("tazek");
    QApplication::setDesktopFileName("tazek-tool");
    QApplication application(argc, nullptr);
    endStart();
    MainWindow window(std::move(path), std::move(help));
    window.show();
    return application.exec();
}

} // namespace tazek::Tool::Gui
