#pragma once

#include <QRect>
#include <QSize>
#include <optional>

namespace caromba
{

// The size in device pixels of the field that the saver covers: the host window, or the
// bounding box of every monitor.
QSize screenSize();

// The part of the field, in device pixels, that the progress panels stay in: the primary
// monitor's, or the whole of a fixed field.
QRect panelArea();

// Fixes the size that screenSize reports (a host window, the headless renderer), or
// goes back to the real screen with std::nullopt.
void setScreenSize(std::optional<QSize> size);

// Between device pixels and the logical pixels that Qt's geometry uses on a scaled screen
// (QT_SCALE_FACTOR, Xft.dpi): the logical size that covers a device size, and the smallest
// rectangle of the one kind that covers a rectangle of the other.
QSize logicalSize(QSize device, qreal ratio);
QRect logicalRect(const QRect &device, qreal ratio);
QRect deviceRect(const QRect &logical, qreal ratio);

} // namespace caromba
