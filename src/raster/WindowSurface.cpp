#include "raster/WindowSurface.h"

#include "raster/Colours.h"

#include <algorithm>

namespace caromba
{

void WindowSurface::resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == image_.width() && height == image_.height())
        return;
    image_ = (width && height) ? QImage(width, height, QImage::Format_RGB32) : QImage();
    image_.fill(Black);
    coverage_.reset(height);
    markChanged(QRect(0, 0, width, height));
}

void WindowSurface::markChanged(const QRect &rect)
{
    markChanged(QRegion(rect));
}

void WindowSurface::markChanged(const QRegion &region)
{
    changed_ += region.intersected(QRect(0, 0, image_.width(), image_.height()));
}

QRegion WindowSurface::takeChanged()
{
    QRegion changed;
    changed.swap(changed_);
    return changed;
}

} // namespace caromba
