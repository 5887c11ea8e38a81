#pragma once

#include "raster/Disc.h"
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
    // The same as the disc's region, at the cost of the rows it covers.
    void selectClip(const Disc &disc);

    // Paints the region with a solid colour.
    void fill(const Region &region, QRgb colour);

    // Paints black every pixel outside the discs, at the cost of what is not black yet.
    void fillBlackOutside(std::span<const Disc> keep);

    // Copies the rectangle of the source's bitmap at from to destination, unchanged.
    void blit(const QRect &destination, const MemoryContext &source, QPoint from);

private:
    Region clipped(const Region &region) const;
    void blitDisc(const Disc &disc, const QRect &area, const QImage &source, QPoint offset);

    WindowSurface &surface_;
    std::optional<Region> clip_;
    std::optional<Disc> discClip_;
};

} // namespace caromba
