/*
 * Keeps a window's pixels in a QImage and remembers what drawing changed since the last take.
 * Every markChanged ends in record, which stores a change twice: as the drawn shape, for
 * takeChanged's exact region, and as a clipped bounding box, for takeChangedRects. Either take
 * ends in forget, which clears both records, so a frame's changes can be had in one form only.
 */
#include "raster/WindowSurface.h"

#include "raster/Colours.h"
#include "raster/Raster.h"
#include "raster/RectJoin.h"

#include <algorithm>

namespace caromba
{

void WindowSurface::resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An own image of the same size stays, with its pixels and pending changes; a borrowed one is
    // replaced even then, so that the surface stops using the caller's memory.
    if (width == image_.width() && height == image_.height() && !borrowed_)
        return;
    image_ = (width && height) ? QImage(width, height, QImage::Format_RGB32) : QImage();
    borrowed_ = false;
    reset(width, height);
}

void WindowSurface::resize(int width, int height, uchar *memory, int bytesPerLine)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    image_ = (width && height && memory)
                 ? QImage(memory, width, height, bytesPerLine, QImage::Format_RGB32)
                 : QImage();
    borrowed_ = true;
    reset(width, height);
}

void WindowSurface::reset(int width, int height)
{
    image_.fill(Black);
    coverage_.reset(image_.height());
    // Forgetting comes first, or it would drop the whole-surface change marked next.
    forget();
    markChanged(QRect(0, 0, width, height));
}

void WindowSurface::forget()
{
    std::fill_n(changed_.begin(), changedCount_, Change());
    changedCount_ = 0;
    folded_ = QRegion();
    rectCount_ = 0;
}

void WindowSurface::markChanged(const QRect &rect)
{
    markChanged(rect, {});
}

void WindowSurface::markChanged(const Region &area)
{
    Change change;
    change.region = area;
    record(std::move(change), area.boundingRect());
}

void WindowSurface::markChanged(const Disc &disc)
{
    markChanged(disc, {});
}

WindowSurface::Change WindowSurface::less(std::span<const Disc> minus)
{
    Change change;
    // Discs past MaxMinus are dropped, which can only report too much: of three, the third is not
    // cut out.
    change.minusCount = std::min(minus.size(), MaxMinus);
    std::copy_n(minus.begin(), change.minusCount, change.minus.begin());
    return change;
}

void WindowSurface::markChanged(const Disc &disc, std::span<const Disc> minus)
{
    Change change = less(minus);
    change.disc = disc;
    record(std::move(change), disc.bounds());
}

void WindowSurface::markChanged(const QRect &rect, std::span<const Disc> minus)
{
    Change change = less(minus);
    change.rect = rect;
    record(std::move(change), rect);
}

void WindowSurface::record(Change change, const QRect &bounds)
{
    const QRect inside = bounds.intersected(image_.rect());
    if (inside.isEmpty())
        return;
    // There is room for 17 boxes; from the 18th on the last one grows, so the boxes still cover
    // everything.
    if (rectCount_ < rects_.size())
        rects_[rectCount_++] = inside;
    else
        rects_.back() = rects_.back().united(inside);
    if (changedCount_ < changed_.size())
        changed_[changedCount_++] = std::move(change);
    else
        folded_ += toRegion(change).toQRegion();
}

Region WindowSurface::toRegion(const Change &change) const
{
    const QRect all = image_.rect();
    Region area = !change.disc.isEmpty()   ? change.disc.toRegion(all)
                  : !change.rect.isEmpty() ? Region::rect(change.rect.intersected(all))
                                           : clipToImage(change.region, image_);
    for (std::size_t i = 0; i < change.minusCount; ++i)
        area = area.subtracted(change.minus[i].toRegion(all));
    return area;
}

QRegion WindowSurface::takeChanged()
{
    Region all;
    for (std::size_t i = 0; i < changedCount_; ++i)
        all = all.united(toRegion(changed_[i]));
    QRegion changed = folded_.united(all.toQRegion());
    forget();
    return changed;
}

std::span<const QRect> WindowSurface::takeChangedRects()
{
    std::size_t count = rectCount_;
    for (;;) {
        std::size_t bestA = 0, bestB = 0;
        // INT64_MAX means no pair was found, as with fewer than two rectangles; joinPays is then
        // not asked about rects_[0] and itself.
        std::int64_t best = INT64_MAX;
        for (std::size_t a = 0; a < count; ++a)
            for (std::size_t b = a + 1; b < count; ++b) {
                const std::int64_t cost = joinCost(rects_[a], rects_[b]);
                if (cost < best) {
                    best = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        // Joining pays where it adds fewer pixels than the two share, and must happen
        // while there are more rectangles than puts allowed.
        const bool worth = best < INT64_MAX && joinPays(rects_[bestA], rects_[bestB]);
        // With five rectangles and no join that pays, the cheapest pair is still joined; at four
        // the loop ends.
        if (!worth && count <= MaxRects)
            break;
        rects_[bestA] = rects_[bestA].united(rects_[bestB]);
        // The last rectangle fills the gap. As bestA < bestB, the joined one is never the one
        // moved.
        rects_[bestB] = rects_[--count];
    }
    // The span points into rects_, whose boxes forget leaves alone; the next recorded change
    // overwrites them, so use it before drawing again.
    const std::span<const QRect> rects(rects_.data(), count);
    forget();
    return rects;
}

} // namespace caromba
