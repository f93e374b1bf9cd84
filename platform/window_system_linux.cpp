#include "window_system.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>

#include <cstdio>
#include <cstdlib>

namespace orlenza {

namespace {

bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath)
                         + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland-*")}, QDir::Files).isEmpty();
}

} // namespace

const char *missingWindowSystemHint()
{
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                         || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (wayland && !waylandPluginInstalled())
        return "orlenza: Qt's Wayland platform plugin is missing: install the package "
               "qt6-wayland";
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return "orlenza: the window system named by QT_QPA_PLATFORM cannot be used: unset it, or "
               "install the package qt6-qpa-plugins for Qt's other platforms";
    return "orlenza: no window system that Qt can use was found: start it in a graphical session "
           "(DISPLAY or WAYLAND_DISPLAY)";
}

int afterEventLoop(int status)
{
    // Qt 6.4's Wayland client can deadlock while it disconnects: one of its reading threads waits
    // for a read that the other, already stopped, left prepared, and the program never ends.
    // Nothing is left to save once the event loop is over, so the program ends here, and the
    // compositor frees what it held for it.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace orlenza
