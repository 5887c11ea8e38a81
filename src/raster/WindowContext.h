#pragma once

#include "raster/Region.h"

#include <QRect>
#include <QRgb>
#include <optional>

namespace caromba
{

class MemoryContext;
class WindowSurface;

// A drawing context of a window's client area. Everything it draws is clipped to the
// surface and to its clip region, and the surface learns what each drawing changed, so
// that the window repaints just that.
class WindowContext
{
public:
    explicit WindowContext(WindowSurface &surface);
    WindowContext(const WindowContext &) = delete;
    WindowContext &operator=(const WindowContext &) = delete;

    int width() const;
    int height() const;

    // The context keeps its own copy, so the region may go away afterwards.
    void selectClip(const Region &region);

    // Paints the region with a solid colour.
    void fill(const Region &region, QRgb colour);

    // Copies the rectangle of the source's bitmap at from to destination, unchanged.
    void blit(const QRect &destination, const MemoryContext &source, QPoint from);

private:
    Region clipped(const Region &region) const;

    WindowSurface &surface_;
    std::optional<Region> clip_;
};

} // namespace caromba
