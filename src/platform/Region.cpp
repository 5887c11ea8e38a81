/*
 * Builds pixel regions and combines them one row at a time. The row functions walk two sorted span
 * lists and emit pieces from left to right; Builder takes these, joins what touches and records
 * where each row starts. The shapes and the set operations all end in Builder::finish(), so equal
 * pixel sets have equal members, which the defaulted comparison relies on. Builder needs its rows
 * in ascending order, and the spans of a row in ascending order of their left ends.
 */
#include "platform/Region.h"

#include <algorithm>

namespace
{

using Span = Region::Span;
using Wide = unsigned __int128;

// Rounds down for negative values too, where plain division rounds towards zero: -3 gives -2, not
// -1.
std::int64_t FloorHalf(std::int64_t v)
{
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

std::uint64_t Square(std::int64_t v)
{
    const auto m = static_cast<std::uint64_t>(v < 0 ? -v : v);
    return m * m;
}

// The spans of a row of a binary set operation, written through a callback.
template <typename Emit>
void IntersectRow(std::span<const Span> a, std::span<const Span> b, Emit &&emit)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int left = std::max(a[i].left, b[j].left);
        const int right = std::min(a[i].right, b[j].right);
        if (left < right)
            emit(left, right);
        // The span that ends first can meet nothing further in the other row, so it is the one to
        // leave. [0, 10) with [2, 4) and [6, 12) emits [2, 4) and [6, 10).
        if (a[i].right < b[j].right)
            ++i;
        else
            ++j;
    }
}

// Emits the gaps that b leaves in each span of a: [0, 10) less [2, 4) and [6, 12) gives [0, 2) and
// [4, 6).
template <typename Emit>
void SubtractRow(std::span<const Span> a, std::span<const Span> b, Emit &&emit)
{
    std::size_t j = 0;
    for (const Span &s : a) {
        int left = s.left;
        while (j < b.size() && b[j].right <= left)
            ++j;
        // A span of b may reach into several spans of a, so k scans ahead while j stays for the
        // next one.
        std::size_t k = j;
        while (k < b.size() && b[k].left < s.right) {
            if (b[k].left > left)
                emit(left, b[k].left);
            left = std::max(left, b[k].right);
            ++k;
        }
        if (left < s.right)
            emit(left, s.right);
    }
}

// Merges by left end only and may emit overlapping spans: [0, 4) and [2, 6) go out as they are,
// and Builder::add joins them to [0, 6).
template <typename Emit>
void UniteRow(std::span<const Span> a, std::span<const Span> b, Emit &&emit)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const bool takeA = j == b.size() || (i < a.size() && a[i].left <= b[j].left);
        const Span &s = takeA ? a[i++] : b[j++];
        emit(s.left, s.right);
    }
}

} // namespace

// Collects spans row by row, top to bottom and left to right within a row, joining spans
// that touch, so that every region is in its one normal form.
class Region::Builder
{
public:
    void add(int y, int left, int right)
    {
        if (left >= right)
            return;
        if (r_.spans_.empty()) {
            r_.top_ = y;
            r_.rowStart_.assign(1, 0);
        }
        // Rows skipped since the last span get a start too, equal to the next row's, which makes
        // them empty.
        while (r_.top_ + int(r_.rowStart_.size()) - 1 < y)
            r_.rowStart_.push_back(std::uint32_t(r_.spans_.size()));
        // The size test makes sure that the last span belongs to this row; without it, a span
        // could join one of the row above.
        if (r_.spans_.size() > r_.rowStart_.back() && r_.spans_.back().right >= left) {
            r_.spans_.back().right = std::max(r_.spans_.back().right, right);
            return;
        }
        r_.spans_.push_back({left, right});
    }

    Region finish()
    {
        if (r_.spans_.empty())
            return Region();
        // One start past the last row, so that row() can read the end of every row as the start of
        // the next.
        r_.rowStart_.push_back(std::uint32_t(r_.spans_.size()));
        return std::move(r_);
    }

private:
    Region r_;
};

Region Region::Rect(int left, int top, int right, int bottom)
{
    left = std::max(left, -Limit);
    right = std::min(right, Limit);
    top = std::max(top, -Limit);
    bottom = std::min(bottom, Limit);
    Builder builder;
    if (left < right)
        for (int y = top; y < bottom; ++y)
            builder.add(y, left, right);
    return builder.finish();
}

Region Region::Ellipse(int left, int top, int right, int bottom)
{
    const std::int64_t l = left, t = top, r = right, b = bottom;
    const std::int64_t w = r - l, h = b - t;
    Builder builder;
    if (w <= 0 || h <= 0)
        return builder.finish();

    // Products of up to 2^64 each; the test is rearranged to
    // dx^2 h^2 <= w^2 (h^2 - dy^2), where both sides fit in 128 bits.
    const Wide w2 = Square(w), h2 = Square(h);
    // The pixel nearest the middle, or the left one of two: 1 for columns 0 to 3. If it is outside
    // the ellipse, so is the whole row.
    const std::int64_t centre = FloorHalf(l + r - 1);
    const std::int64_t yFrom = std::max<std::int64_t>(t, -Limit);
    const std::int64_t yTo = std::min<std::int64_t>(b, Limit);
    for (std::int64_t y = yFrom; y < yTo; ++y) {
        // Within t <= y < b the squared term stays below h2, so the unsigned difference cannot
        // wrap. For a 4 by 4 ellipse at (0, 0), row 0 has limit 16 * (16 - 9) = 112; column 0
        // needs 9 * 16 = 144 and is out, column 1 needs 16 and is in.
        const Wide limit = w2 * (h2 - Square(2 * y + 1 - t - b));
        const auto inside = [&](std::int64_t x) { return Square(2 * x + 1 - l - r) * h2 <= limit; };
        if (!inside(centre))
            continue;
        std::int64_t lo = l, hi = centre;
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            if (inside(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        // The row is symmetric about the centre: x belongs exactly when l + r - 1 - x does.
        const std::int64_t from = std::max<std::int64_t>(lo, -Limit);
        // The mirror of lo is l + r - 1 - lo, and the exclusive end is one more: lo = 1 in columns
        // 0 to 3 gives [1, 3).
        const std::int64_t to = std::min<std::int64_t>(l + r - lo, Limit);
        if (from < to)
            builder.add(int(y), int(from), int(to));
    }
    return builder.finish();
}

std::span<const Region::Span> Region::row(int y) const
{
    // Rows outside the region read as empty, which lets subtracted() and united() ask for rows
    // that only one operand has.
    if (y < top_ || y >= bottom())
        return {};
    const std::size_t k = std::size_t(y - top_);
    return std::span<const Span>(spans_.data() + rowStart_[k], rowStart_[k + 1] - rowStart_[k]);
}

bool Region::contains(int x, int y) const
{
    // Finds the first span that ends after x; only that one can hold it. With [2, 5) and [8, 10),
    // x = 5 finds the second, whose left end is past 5.
    const auto spans = row(y);
    const auto it = std::upper_bound(spans.begin(), spans.end(), x,
                                     [](int v, const Span &s) { return v < s.right; });
    return it != spans.end() && it->left <= x;
}

Region Region::intersected(const Region &other) const
{
    Builder builder;
    const int from = std::max(top(), other.top());
    const int to = std::min(bottom(), other.bottom());
    for (int y = from; y < to; ++y)
        IntersectRow(row(y), other.row(y), [&](int l, int r) { builder.add(y, l, r); });
    return builder.finish();
}

Region Region::subtracted(const Region &other) const
{
    Builder builder;
    for (int y = top(); y < bottom(); ++y)
        SubtractRow(row(y), other.row(y), [&](int l, int r) { builder.add(y, l, r); });
    return builder.finish();
}

Region Region::united(const Region &other) const
{
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    Builder builder;
    const int from = std::min(top(), other.top());
    const int to = std::max(bottom(), other.bottom());
    for (int y = from; y < to; ++y)
        UniteRow(row(y), other.row(y), [&](int l, int r) { builder.add(y, l, r); });
    return builder.finish();
}

QRect Region::boundingRect() const
{
    if (isEmpty())
        return QRect();
    int left = spans_.front().left, right = spans_.front().right;
    for (const Span &s : spans_) {
        left = std::min(left, s.left);
        right = std::max(right, s.right);
    }
    // QRect's corner points are inclusive, hence the - 1 on both axes.
    return QRect(QPoint(left, top_), QPoint(right - 1, bottom() - 1));
}

QRegion Region::toQRegion() const
{
    std::vector<QRect> rects;
    rects.reserve(spans_.size());
    int y = top_;
    while (y < bottom()) {
        const auto spans = row(y);
        // Takes in the following rows while their spans are equal, so the rectangles come out
        // sorted by band and then by x, as setRects() requires.
        int end = y + 1;
        while (end < bottom() && std::ranges::equal(row(end), spans))
            ++end;
        for (const Span &s : spans)
            rects.emplace_back(s.left, y, s.right - s.left, end - y);
        y = end;
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}
