#include "raster/WindowContext.h"

#include "raster/Bitmap.h"
#include "raster/Colours.h"
#include "raster/MemoryContext.h"
#include "raster/Raster.h"
#include "raster/WindowSurface.h"

namespace caromba
{

WindowContext::WindowContext(WindowSurface &surface) : surface_(surface) {}

int WindowContext::width() const
{
    return surface_.width();
}

int WindowContext::height() const
{
    return surface_.height();
}

void WindowContext::selectClip(const Region &region)
{
    clip_ = region;
}

Region WindowContext::clipped(const Region &region) const
{
    const Region inside = ClipToImage(region, surface_.image());
    return clip_ ? inside.intersected(*clip_) : inside;
}

void WindowContext::fill(const Region &region, QRgb colour)
{
    RasterCoverage &coverage = surface_.coverage();
    if (colour == Black) {
        // Only what is not black yet needs painting, and only that changes.
        const Region painted = coverage.intersected(clipped(region));
        FillRegion(surface_.image(), painted, colour);
        coverage.remove(painted);
        surface_.markChanged(painted);
        return;
    }
    const Region area = clipped(region);
    FillRegion(surface_.image(), area, colour);
    coverage.add(area);
    surface_.markChanged(area);
}

void WindowContext::blit(const QRect &destination, const MemoryContext &source, QPoint from)
{
    const Bitmap *bitmap = source.selected();
    if (!bitmap || bitmap->isEmpty())
        return;
    // Where the source bitmap lies on the window, so that source and target coincide.
    const QPoint offset = destination.topLeft() - from;
    const QRect sourceOnWindow = bitmap->image().rect().translated(offset);
    const Region area = clipped(Region::Rect(destination.intersected(sourceOnWindow)));
    if (area.isEmpty())
        return;
    CopyRegion(surface_.image(), bitmap->image(), area, offset);
    surface_.coverage().add(area);
    surface_.markChanged(area);
}

} // namespace caromba
