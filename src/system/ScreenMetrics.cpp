#include "system/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace caromba
{

namespace
{
std::optional<QSize> fixedSize;
}

void SetScreenSize(std::optional<QSize> size)
{
    fixedSize = size;
}

QSize ScreenSize()
{
    if (fixedSize)
        return *fixedSize;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(640, 480);
    return screen->geometry().size() * screen->devicePixelRatio();
}

} // namespace caromba
