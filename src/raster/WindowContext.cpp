#include "raster/WindowContext.h"

#include "raster/Bitmap.h"
#include "raster/Colours.h"
#include "raster/MemoryContext.h"
#include "raster/PixelRows.h"
#include "raster/Raster.h"
#include "raster/WindowSurface.h"

#include <algorithm>
#include <array>
#include <cstring>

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
    discClip_.reset();
}

void WindowContext::selectClip(const Disc &disc)
{
    clip_.reset();
    discClip_ = disc;
}

Region WindowContext::clipped(const Region &region) const
{
    const Region inside = clipToImage(region, surface_.image());
    if (discClip_)
        return inside.intersected(discClip_->toRegion(surface_.image().rect()));
    return clip_ ? inside.intersected(*clip_) : inside;
}

namespace
{

// How many rows ahead a row's pixels are asked for. In a live run a frame's rows have not
// been touched by us for a display period and each lies on pages of its own; asked for
// as they come, their cache misses would be waited for one after another.
constexpr int PrefetchRows = 16;

// The part of a row's span that lies in the columns of area.
Region::Span withinColumns(Region::Span span, const QRect &area)
{
    return {std::max(span.left, area.left()), std::min(span.right, area.left() + area.width())};
}

// Asks for the pixels left <= x < right of row y for writing, when there are any.
void prefetchSpan(const PixelRows &rows, int y, Region::Span span)
{
    if (span.left >= span.right)
        return;
    __builtin_prefetch(rows.at(span.left, y), 1);
    __builtin_prefetch(rows.at(span.right - 1, y), 1);
}

// Calls paint(left, right) for the pieces of span that lie outside every span of cut.
template <typename Paint>
void eachPieceOutside(Region::Span span, std::span<Region::Span> cut, Paint &&paint)
{
    // A few spans, one a disc: sorted by insertion.
    for (std::size_t i = 1; i < cut.size(); ++i)
        for (std::size_t j = i; j > 0 && cut[j].left < cut[j - 1].left; --j)
            std::swap(cut[j], cut[j - 1]);
    int left = span.left;
    for (const Region::Span &c : cut) {
        if (c.left >= c.right)
            continue;
        if (c.left > left)
            paint(left, std::min(c.left, span.right));
        left = std::max(left, c.right);
        if (left >= span.right)
            return;
    }
    if (left < span.right)
        paint(left, span.right);
}

} // namespace

void WindowContext::fillBlackOutside(std::span<const Disc> keep)
{
    RasterCoverage &coverage = surface_.coverage();
    const QRect all = surface_.image().rect();
    const bool discs = coverage.form() == RasterCoverage::Form::Discs;
    if (clip_ || discClip_ || keep.size() > WindowSurface::MaxMinus ||
        coverage.form() == RasterCoverage::Form::Rows) {
        Region rest = Region::rect(all);
        for (const Disc &k : keep)
            rest = rest.subtracted(k.toRegion(all));
        fill(rest, Black);
        coverage.keepOnly(keep);
        return;
    }
    const PixelRows rows(surface_.image());
    // Paints what of area, row by row inside shape, lies outside keep; tells whether any.
    const auto paintOutside = [&](const QRect &area, auto &&shape) {
        bool painted = false;
        const int bottom = area.top() + area.height();
        for (int y = area.top(); y < bottom; ++y) {
            // What is painted lies at the ends of the shape's rows.
            if (const int ahead = y + PrefetchRows; ahead < bottom)
                prefetchSpan(rows, ahead, withinColumns(shape(ahead), area));
            const Region::Span span = withinColumns(shape(y), area);
            if (span.left >= span.right)
                continue;
            std::array<Region::Span, WindowSurface::MaxMinus> cut;
            for (std::size_t i = 0; i < keep.size(); ++i)
                cut[i] = keep[i].row(y);
            eachPieceOutside(span, std::span(cut.data(), keep.size()), [&](int l, int r) {
                std::fill(rows.at(l, y), rows.at(r, y), Black);
                painted = true;
            });
        }
        return painted;
    };
    if (discs) {
        for (const Disc &c : coverage.discs()) {
            if (std::find(keep.begin(), keep.end(), c) != keep.end())
                continue;
            if (paintOutside(c.bounds().intersected(all), [&](int y) { return c.row(y); }))
                surface_.markChanged(c, keep);
        }
    } else {
        const QRect box = coverage.box().intersected(all);
        const Region::Span full{box.left(), box.left() + box.width()};
        if (paintOutside(box, [&](int) { return full; }))
            surface_.markChanged(box, keep);
    }
    coverage.keepOnly(keep);
}

void WindowContext::fill(const Region &region, QRgb colour)
{
    RasterCoverage &coverage = surface_.coverage();
    if (colour == Black) {
        // Only what is not black yet needs painting, and only that changes.
        const Region painted = coverage.intersected(clipped(region));
        fillRegion(surface_.image(), painted, colour);
        coverage.remove(painted);
        surface_.markChanged(painted);
        return;
    }
    const Region area = clipped(region);
    fillRegion(surface_.image(), area, colour);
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
    const QRect rect = destination.intersected(sourceOnWindow);
    if (discClip_) {
        const QRect onSurface = discClip_->bounds().intersected(surface_.image().rect());
        // Cut only by the surface, the disc is drawn and recorded whole.
        if (rect.contains(onSurface)) {
            blitDisc(*discClip_, onSurface, bitmap->image(), offset);
            return;
        }
    }
    const Region area = clipped(Region::rect(rect));
    if (area.isEmpty())
        return;
    copyRegion(surface_.image(), bitmap->image(), area, offset);
    surface_.coverage().add(area);
    surface_.markChanged(area);
}

void WindowContext::blitDisc(const Disc &disc, const QRect &area, const QImage &source,
                             QPoint offset)
{
    if (area.isEmpty())
        return;
    const PixelRows to(surface_.image()), from(source);
    const int bottom = area.top() + area.height();
    for (int y = area.top(); y < bottom; ++y) {
        if (const int ahead = y + PrefetchRows; ahead < bottom) {
            const Region::Span row = withinColumns(disc.row(ahead), area);
            if (row.left < row.right) {
                __builtin_prefetch(to.at(row.left, ahead), 1);
                __builtin_prefetch(from.at(row.left - offset.x(), ahead - offset.y()));
            }
        }
        const auto [left, right] = withinColumns(disc.row(y), area);
        if (left >= right)
            continue;
        std::memcpy(to.at(left, y), from.at(left - offset.x(), y - offset.y()),
                    std::size_t(right - left) * sizeof(QRgb));
    }
    surface_.coverage().add(disc);
    surface_.markChanged(disc);
}

} // namespace caromba
