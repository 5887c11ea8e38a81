#pragma once

#include <QRect>
#include <QRegion>
#include <cstdint>
#include <span>
#include <vector>

// A set of pixels, held as sorted, disjoint, non-touching spans for each row. Regions may
// lie anywhere and be of any size; pixels beyond +-Region::Limit on either axis, which no
// 16-bit coordinate or sum of two reaches, are left out so that no region is unbounded.
class Region
{
public:
    // The pixels left <= x < right of one row.
    struct Span {
        int left;
        int right;
        friend bool operator==(const Span &, const Span &) = default;
    };

    static constexpr int Limit = 1 << 17;

    // The empty region.
    Region() = default;

    // The pixels of the ellipse inscribed in (left, top, right, bottom): with w = right -
    // left and h = bottom - top, pixel (x, y) of the rectangle belongs to it exactly when
    // (2x + 1 - left - right)^2 h^2 + (2y + 1 - top - bottom)^2 w^2 <= w^2 h^2. An empty
    // rectangle gives the empty region.
    static Region Ellipse(int left, int top, int right, int bottom);

    // The pixels left <= x < right, top <= y < bottom.
    static Region Rect(int left, int top, int right, int bottom);

    Region intersected(const Region &other) const;
    Region subtracted(const Region &other) const;
    Region united(const Region &other) const;

    bool isEmpty() const { return spans_.empty(); }
    bool contains(int x, int y) const;

    // Rows top() <= y < bottom() hold every pixel; rows there may be empty.
    int top() const { return top_; }
    int bottom() const { return top_ + rowCount(); }
    std::span<const Span> row(int y) const;

    QRect boundingRect() const;
    std::size_t spanCount() const { return spans_.size(); }

    // The same pixels as a QRegion, rows with equal spans joined into bands.
    QRegion toQRegion() const;

    friend bool operator==(const Region &, const Region &) = default;

private:
    class Builder;
    friend class Builder;

    int rowCount() const { return rowStart_.empty() ? 0 : int(rowStart_.size()) - 1; }

    int top_ = 0;
    // Spans of row top_ + k are spans_[rowStart_[k] .. rowStart_[k + 1]).
    std::vector<std::uint32_t> rowStart_;
    std::vector<Span> spans_;
};
