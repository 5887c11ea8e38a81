/*
 * Lays the monitors out in one field that starts at 0,0, and reports when that layout may have
 * changed. monitors is the base: fieldSize falls back on it when the X server gives no usable
 * size, and primaryArea takes its first entry. Results are worked out anew at each call, so a
 * caller told by ScreenChangeWatch has only to ask again.
 */
#include "system/ScreenLayout.h"

#include "system/HostWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace caromba
{

namespace ScreenLayout
{

namespace
{
QRect deviceGeometry(const QScreen &screen)
{
    const QRect logical = screen.geometry();
    const qreal ratio = screen.devicePixelRatio();
    return QRect(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                 logical.size() * ratio);
}
} // namespace

std::vector<Monitor> monitors()
{
    std::vector<Monitor> found;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return found;
    QRect box;
    // The primary goes in first because primaryArea takes the front entry; virtualSiblings lists
    // it as well, hence the test in the loop.
    std::vector<QScreen *> screens{primary};
    for (QScreen *screen : primary->virtualSiblings())
        if (screen != primary)
            screens.push_back(screen);
    for (QScreen *screen : screens) {
        const QRect rect = deviceGeometry(*screen);
        if (rect.isEmpty())
            continue; // an output of no size shows nothing
        box |= rect;
        found.push_back({screen, rect});
    }
    // The box is complete only after the loop above. With one monitor at x = -1920 and the primary
    // at 0, the shift puts them at 0 and 1920.
    for (Monitor &monitor : found)
        monitor.field.translate(-box.topLeft());
    return found;
}

QSize fieldSize()
{
    // The X screen holds every monitor of X11, also the heads that Xinerama alone knows.
    if (const std::optional<std::uint32_t> root = HostWindow::rootWindow())
        if (const std::optional<QSize> size = HostWindow::sizeOf(*root); size && !size->isEmpty())
            return *size;
    QRect box;
    for (const Monitor &monitor : monitors())
        box |= monitor.field;
    return box.isEmpty() ? QSize(640, 480) : box.size();
}

QRect primaryArea()
{
    const std::vector<Monitor> all = monitors();
    return all.empty() ? QRect(QPoint(0, 0), fieldSize()) : all.front().field;
}

bool fullScreenByState()
{
    // The prefix also takes in platform names such as wayland-egl.
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

} // namespace ScreenLayout

ScreenChangeWatch::ScreenChangeWatch(std::function<void()> onChanged)
    : onChanged_(std::move(onChanged))
{
    // Qt reports one change as several (an output's mode, then the virtual geometry):
    // they settle before the scene is set up again.
    settle_.setSingleShot(true);
    // Each change restarts the wait: changes at 0, 30 and 60 ms give one call at about 160 ms.
    settle_.setInterval(100);
    connect(&settle_, &QTimer::timeout, this, [this] { onChanged_(); });
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        // A screen added later needs its own connection, or its later changes of geometry would go
        // unnoticed.
        follow(screen);
        settle_.start();
    });
    connect(app, &QGuiApplication::screenRemoved, this, [this] { settle_.start(); });
    connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { settle_.start(); });
    for (QScreen *screen : QGuiApplication::screens())
        follow(screen);
}

void ScreenChangeWatch::follow(QScreen *screen)
{
    // Qt drops the connection when either object is destroyed, so a removed screen needs no
    // unfollowing.
    connect(screen, &QScreen::geometryChanged, this, [this] { settle_.start(); });
}

} // namespace caromba
