#pragma once

#include "raster/RasterCoverage.h"

#include <QImage>
#include <QRegion>

namespace caromba
{

// The pixels of a window's client area. Drawing goes into the image and records what it
// changed; the window takes the changes after each frame and repaints only those parts.
class WindowSurface
{
public:
    // A surface of this size, black.
    void resize(int width, int height);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QImage &image() { return image_; }
    const QImage &image() const { return image_; }

    // Records a changed area.
    void markChanged(const QRect &rect);
    void markChanged(const QRegion &region);

    // The changed area since the last call; the window repaints it.
    QRegion takeChanged();

    // Where the surface may hold pixels other than black. Window contexts keep it; whoever
    // draws into image() directly must add what it painted.
    RasterCoverage &coverage() { return coverage_; }

private:
    QImage image_;
    QRegion changed_;
    RasterCoverage coverage_;
};

} // namespace caromba
