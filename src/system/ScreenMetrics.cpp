/*
 * Gives the field's size and the panels' area, from the size fixed by setScreenSize or else from
 * the monitors, and converts between device and logical pixels.
 */
#include "system/ScreenMetrics.h"

#include "system/ScreenLayout.h"

#include <cmath>

namespace caromba
{

namespace
{
std::optional<QSize> fixedSize;
}

void setScreenSize(std::optional<QSize> size)
{
    fixedSize = size;
}

QSize screenSize()
{
    if (fixedSize)
        return *fixedSize;
    return ScreenLayout::fieldSize();
}

QRect panelArea()
{
    if (fixedSize)
        return QRect(QPoint(0, 0), *fixedSize);
    return ScreenLayout::primaryArea();
}

QSize logicalSize(QSize device, qreal ratio)
{
    // Rounded up so that the whole device size is covered: 1366 at 1.25 is 1092.8, so 1093.
    return QSize(static_cast<int>(std::ceil(device.width() / ratio)),
                 static_cast<int>(std::ceil(device.height() / ratio)));
}

QRect logicalRect(const QRect &device, qreal ratio)
{
    const QRectF logical(device.x() / ratio, device.y() / ratio, device.width() / ratio,
                         device.height() / ratio);
    // Both edges round outwards: x 100, width 100 at 1.5 spans 66.7 to 133.3 and becomes 66 to
    // 134.
    return logical.toAlignedRect();
}

QRect deviceRect(const QRect &logical, qreal ratio)
{
    const QRectF device(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                        logical.height() * ratio);
    return device.toAlignedRect();
}

} // namespace caromba
