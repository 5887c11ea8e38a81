#include "system/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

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

QSize LogicalSize(QSize device, qreal ratio)
{
    return QSize(static_cast<int>(std::ceil(device.width() / ratio)),
                 static_cast<int>(std::ceil(device.height() / ratio)));
}

QRect LogicalRect(const QRect &device, qreal ratio)
{
    const QRectF logical(device.x() / ratio, device.y() / ratio, device.width() / ratio,
                         device.height() / ratio);
    return logical.toAlignedRect();
}

QRect DeviceRect(const QRect &logical, qreal ratio)
{
    const QRectF device(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                        logical.height() * ratio);
    return device.toAlignedRect();
}

} // namespace caromba
