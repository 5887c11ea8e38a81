#include "raster/Disc.h"

#include <algorithm>
#include <array>

namespace caromba
{

namespace
{

// The sizes of the last frames' discs: each ball's two widths and heights by rounding,
// for the drawing and the contact test, and some room.
constexpr std::size_t KeptShapes = 16;

} // namespace

std::shared_ptr<const Disc::Shape> Disc::shapeOf(int width, int height)
{
    static std::array<std::shared_ptr<const Shape>, KeptShapes> kept;
    static std::size_t next = 0;
    for (const auto &shape : kept)
        if (shape && shape->width == width && shape->height == height)
            return shape;
    // A disc inscribed at the origin; any other is the same, moved, as the rule for
    // pixels depends only on the offsets from the rectangle's corner.
    auto shape = std::make_shared<Shape>();
    shape->width = width;
    shape->height = height;
    shape->rows.assign(std::size_t(height), Region::Span{0, 0});
    const Region region = Region::ellipse(0, 0, width, height);
    for (std::size_t i = 0; i < region.bandCount(); ++i) {
        const Region::Band band = region.band(i);
        for (int y = band.top; y < band.bottom; ++y)
            shape->rows[std::size_t(y)] = band.spans.front();
    }
    // Those in use by discs live on with them.
    kept[next] = shape;
    next = (next + 1) % KeptShapes;
    return shape;
}

std::optional<Disc> Disc::inscribed(int left, int top, int right, int bottom)
{
    const std::int64_t width = std::int64_t(right) - left, height = std::int64_t(bottom) - top;
    if (width <= 0 || height <= 0)
        return Disc();
    if (width > MaxSide || height > MaxSide)
        return std::nullopt;
    Disc disc;
    disc.shape_ = shapeOf(int(width), int(height));
    disc.left_ = left;
    disc.top_ = top;
    return disc;
}

QRect Disc::bounds() const
{
    return shape_ ? QRect(left_, top_, shape_->width, shape_->height) : QRect();
}

bool Disc::intersects(const Disc &other) const
{
    const QRect common = bounds().intersected(other.bounds());
    for (int y = common.top(); y < common.top() + common.height(); ++y) {
        const Region::Span a = row(y), b = other.row(y);
        if (std::max(a.left, b.left) < std::min(a.right, b.right))
            return true;
    }
    return false;
}

Region Disc::toRegion(const QRect &clip) const
{
    const QRect area = bounds().intersected(clip);
    Region::Builder builder;
    const int left = clip.left(), right = clip.left() + clip.width();
    for (int y = area.top(); y < area.top() + area.height(); ++y) {
        const Region::Span s = row(y);
        builder.beginBand(y, y + 1);
        builder.addSpan(std::max(s.left, left), std::min(s.right, right));
    }
    return builder.finish();
}

bool operator==(const Disc &a, const Disc &b)
{
    return a.bounds() == b.bounds();
}

} // namespace caromba
