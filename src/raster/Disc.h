#pragma once

#include "raster/Region.h"

#include <QRect>
#include <memory>
#include <optional>

namespace caromba
{

// The disc inscribed in a rectangle, as Region::Ellipse makes it, held as one span a row
// of a shape that depends only on the rectangle's size. A shape is made once for each size
// and shared, so a disc costs nothing to make wherever it lies: its rows are the shape's,
// moved to its place.
class Disc
{
public:
    // Shapes are kept for rectangles up to this size; larger discs are left to regions.
    static constexpr int MaxSide = 4096;

    // The empty disc.
    Disc() = default;

    // The disc inscribed in (left, top, right, bottom), or none when the rectangle is
    // larger than MaxSide either way. An empty rectangle gives the empty disc.
    static std::optional<Disc> inscribed(int left, int top, int right, int bottom);

    bool isEmpty() const { return !shape_; }
    QRect bounds() const;

    // Its pixels of row y, left <= x < right; empty (left >= right) outside the disc.
    Region::Span row(int y) const
    {
        const int r = y - top_;
        if (!shape_ || r < 0 || r >= shape_->height)
            return {0, 0};
        const Region::Span s = shape_->rows[std::size_t(r)];
        return {s.left + left_, s.right + left_};
    }

    bool intersects(const Disc &other) const;

    // The same pixels as a region, only the part within clip.
    Region toRegion(const QRect &clip) const;

    friend bool operator==(const Disc &a, const Disc &b);

private:
    struct Shape {
        int width = 0;
        int height = 0;
        std::vector<Region::Span> rows; // relative to the rectangle's top-left corner
    };
    static std::shared_ptr<const Shape> shapeOf(int width, int height);

    std::shared_ptr<const Shape> shape_;
    int left_ = 0;
    int top_ = 0;
};

} // namespace caromba
