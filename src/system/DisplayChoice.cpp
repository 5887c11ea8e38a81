/*
 * Settles a platform by probing in the order of preference: a set QT_QPA_PLATFORM first, then X11
 * alone if a host window needs it, otherwise Wayland before X11. Each probe checks its environment
 * variable, then the plugin file, then makes a real connection, and returns the reason for the
 * first step that fails. An empty optional therefore means success. The X11 connection is kept in
 * the choice, while the Wayland one is closed again.
 */
#include "system/DisplayChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <wayland-client.h>

namespace caromba
{

namespace
{
// Whether one of Qt's platform plugins whose file names start so is installed.
bool pluginInstalled(const QString &prefix)
{
    QStringList folders = QCoreApplication::libraryPaths();
    for (QString &folder : folders)
        folder += QStringLiteral("/platforms");
    // Added after the loop above, so this folder is searched as given, without /platforms
    // appended, and before the others.
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        folders.prepend(own);
    for (const QString &folder : folders)
        if (!QDir(folder).entryList({prefix + QStringLiteral("*.so")}, QDir::Files).isEmpty())
            return true;
    return false;
}

bool compositorAnswers()
{
    // A null name lets libwayland take the display from the environment.
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    wl_display_disconnect(display);
    return true;
}

// Why X11 cannot be used, or none when its server answers; the connection is handed back.
std::optional<std::string> openX11(DisplayChoice &choice)
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return "DISPLAY is not set";
    if (!pluginInstalled(QStringLiteral("libqxcb")))
        return "Qt's X11 platform plugin is not installed";
    OwnX11Connection::Refusal refusal{};
    choice.x11 = OwnX11Connection::open(&refusal);
    // The refusal counts only when no connection came back; it tells a server without the named
    // screen from one that does not answer.
    if (!choice.x11 && refusal == OwnX11Connection::Refusal::NoScreen)
        return "the X server at DISPLAY " + display.toStdString() + " has no such screen";
    if (!choice.x11)
        return "no X server answers at DISPLAY " + display.toStdString();
    return std::nullopt;
}

// Why Wayland cannot be used, or none when its compositor answers.
std::optional<std::string> openWayland()
{
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        return "WAYLAND_DISPLAY is not set";
    if (!pluginInstalled(QStringLiteral("libqwayland")))
        return "Qt's Wayland platform plugin is not installed";
    if (!compositorAnswers())
        return "no Wayland compositor answers at WAYLAND_DISPLAY " + display.toStdString();
    return std::nullopt;
}
} // namespace

DisplayChoice DisplayChoice::choose(bool needsX11)
{
    DisplayChoice choice;
    const auto noDisplay = [](const std::string &why) {
        return "no display to show a window on (" + why + ")";
    };
    const auto noX11Host = [](const std::string &why) {
        return "-root, -window-id and XSCREENSAVER_WINDOW name X11 windows, and this Wayland "
               "session has no X server for them (" +
               why + ")";
    };
    const QByteArray own = qgetenv("QT_QPA_PLATFORM");
    // Only the start is compared, so wayland-egl counts as Wayland too. Platform stays empty in
    // these branches, which leaves the variable in force.
    if (own.startsWith("xcb")) {
        if (const std::optional<std::string> x11 = openX11(choice))
            choice.missing = noDisplay(*x11);
    } else if (own.startsWith("wayland")) {
        if (needsX11)
            choice.missing = noX11Host("QT_QPA_PLATFORM is " + own.toStdString());
        else if (const std::optional<std::string> wayland = openWayland())
            choice.missing = noDisplay(*wayland);
    } else if (!own.isEmpty()) {
        // offscreen and the like show without a display
    } else if (needsX11) {
        // A value here is a failure, worded by session: without WAYLAND_DISPLAY there is no
        // display at all, with it only the X server is lacking.
        if (const std::optional<std::string> x11 = openX11(choice))
            choice.missing =
                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? noDisplay(*x11) : noX11Host(*x11);
        else
            choice.platform = "xcb";
    } else if (const std::optional<std::string> wayland = openWayland(); !wayland) {
        // The compositor answered, so X11 is not tried and x11 stays null.
        choice.platform = "wayland";
    } else if (const std::optional<std::string> x11 = openX11(choice); !x11) {
        // Reached only after Wayland failed; openX11 has already stored its connection in the
        // choice.
        choice.platform = "xcb";
    } else {
        // Outside a Wayland session only X11's reason tells the user anything.
        choice.missing = noDisplay(
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? *x11 : *x11 + ", " + *wayland);
    }
    return choice;
}

} // namespace caromba
