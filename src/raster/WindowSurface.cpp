#include "raster/WindowSurface.h"

#include "raster/Colours.h"

#include <algorithm>

namespace caromba
{

namespace
{

std::int64_t Area(const QRect &r)
{
    return r.isEmpty() ? 0 : std::int64_t(r.width()) * r.height();
}

// The pixels that joining two rectangles into their bounding box adds to the two.
std::int64_t JoinCost(const QRect &a, const QRect &b)
{
    return Area(a.united(b)) - Area(a) - Area(b) + Area(a.intersected(b));
}

} // namespace

void WindowSurface::resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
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
    forget();
    markChanged(QRect(0, 0, width, height));
}

void WindowSurface::forget()
{
    std::fill_n(changed_.begin(), changedCount_, Region());
    changedCount_ = 0;
    folded_ = QRegion();
    rectCount_ = 0;
}

void WindowSurface::markChanged(const QRect &rect)
{
    markChanged(Region::Rect(rect.intersected(image_.rect())));
}

void WindowSurface::markChanged(const Region &area)
{
    if (area.isEmpty())
        return;
    if (rectCount_ < rects_.size())
        rects_[rectCount_++] = area.boundingRect();
    else
        rects_.back() = rects_.back().united(area.boundingRect());
    if (changedCount_ < changed_.size())
        changed_[changedCount_++] = area;
    else
        folded_ += area.toQRegion();
}

QRegion WindowSurface::takeChanged()
{
    Region all;
    for (std::size_t i = 0; i < changedCount_; ++i)
        all = all.united(changed_[i]);
    QRegion changed = folded_.united(all.toQRegion());
    forget();
    return changed;
}

std::span<const QRect> WindowSurface::takeChangedRects()
{
    std::size_t count = rectCount_;
    for (;;) {
        std::size_t bestA = 0, bestB = 0;
        std::int64_t best = INT64_MAX;
        for (std::size_t a = 0; a < count; ++a)
            for (std::size_t b = a + 1; b < count; ++b) {
                const std::int64_t cost = JoinCost(rects_[a], rects_[b]);
                if (cost < best) {
                    best = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        // Joining pays where it adds fewer pixels than the two share, and must happen
        // while there are more rectangles than puts allowed.
        const bool worth =
            best < INT64_MAX && best <= Area(rects_[bestA].intersected(rects_[bestB]));
        if (!worth && count <= MaxRects)
            break;
        rects_[bestA] = rects_[bestA].united(rects_[bestB]);
        rects_[bestB] = rects_[--count];
    }
    std::fill_n(changed_.begin(), changedCount_, Region());
    changedCount_ = 0;
    folded_ = QRegion();
    rectCount_ = 0;
    return std::span<const QRect>(rects_.data(), count);
}

} // namespace caromba
