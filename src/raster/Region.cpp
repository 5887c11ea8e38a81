/*
 * Builds and combines sets of pixels kept as bands of rows, each band with sorted spans whose
 * right and bottom edges are exclusive. Shapes and set operations feed a Builder from top to
 * bottom and left to right, and finish turns the result into constant data that copies of a Region
 * share. An empty region has no data at all, so code that reads data_ has to rule that out first.
 * Lookups search the bands and then the spans by their ends. Rectangles take a shorter path when
 * intersecting; other combinations go through one sweep.
 */
#include "raster/Region.h"

#include <algorithm>
#include <climits>

namespace caromba
{

namespace
{

using Span = Region::Span;
using Wide = unsigned __int128;

std::int64_t floorHalf(std::int64_t v)
{
    // Division rounds towards zero, so negative values are turned round first: -3 gives -((1 + 3)
    // / 2) = -2, where -3 / 2 would give -1.
    return v >= 0 ? v / 2 : -((1 - v) / 2);
}

std::uint64_t square(std::int64_t v)
{
    // The unsigned product holds the square of any magnitude below 2^32, and so of any difference
    // of two int edges; a signed one would overflow.
    const auto m = static_cast<std::uint64_t>(v < 0 ? -v : v);
    return m * m;
}

// The least x in lo .. hi for which inside holds, where it holds for hi and for every x
// from the answer on. The search starts at hint, the previous row's answer, and gallops
// from there, so that neighbouring rows of an ellipse cost a few tests each.
template <typename Inside>
std::int64_t firstInside(const Inside &inside, std::int64_t lo, std::int64_t hi, std::int64_t hint)
{
    hint = std::clamp(hint, lo, hi);
    std::int64_t step = 1;
    // From here on hi is inside, and the loop doubles its stride until it steps outside or past
    // lo. With the answer at 45 and hint 50, hi goes 49, 47, then 43 fails, leaving 44 .. 47 to
    // halve.
    if (inside(hint)) {
        hi = hint;
        while (hi - step >= lo && inside(hi - step)) {
            hi -= step;
            step *= 2;
        }
        lo = std::max(lo, hi - step + 1);
    } else {
        // The hint is outside, so the answer lies to its right. Everything below lo is known to be
        // outside while the stride grows, and hi stays inside, as the halving below needs.
        lo = hint + 1;
        while (lo + step < hi && !inside(lo + step)) {
            lo += step + 1;
            step *= 2;
        }
        hi = std::min(hi, lo + step);
    }
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (inside(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

enum class Operation { Intersect, Subtract, Unite };

void intersectRow(std::span<const Span> a, std::span<const Span> b, Region::Builder &out)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // When the two spans do not overlap, left is not below right; addSpan has to take that as
        // no pixels. The span that ends first can meet nothing further, so it is the one passed.
        out.addSpan(std::max(a[i].left, b[j].left), std::min(a[i].right, b[j].right));
        if (a[i].right < b[j].right)
            ++i;
        else
            ++j;
    }
}

void subtractRow(std::span<const Span> a, std::span<const Span> b, Region::Builder &out)
{
    std::size_t j = 0;
    for (const Span &s : a) {
        int left = s.left;
        while (j < b.size() && b[j].right <= left)
            ++j;
        // left marks where the uncovered rest of s begins. Taking {2, 4} and {6, 20} from {0, 10}
        // adds {0, 2} and {4, 6}, then ends with left 20, an empty span. j stays behind k because
        // a span of b may also cut the next span of a.
        for (std::size_t k = j; k < b.size() && b[k].left < s.right; ++k) {
            out.addSpan(left, b[k].left);
            left = std::max(left, b[k].right);
        }
        out.addSpan(left, s.right);
    }
}

void uniteRow(std::span<const Span> a, std::span<const Span> b, Region::Builder &out)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // Takes spans in order of their left edge, a before b on a tie. A span may overlap or
        // touch the one before it, and joining them is left to addSpan.
        const bool takeA = j == b.size() || (i < a.size() && a[i].left <= b[j].left);
        const Span &s = takeA ? a[i++] : b[j++];
        out.addSpan(s.left, s.right);
    }
}

// Sweeps both regions from top to bottom in stretches of rows over which neither changes.
Region combine(const Region &a, const Region &b, Operation operation)
{
    Region::Builder out;
    // Stands in for a region that has run out: its bottom is never at or above y, so the skipping
    // loops stop, and its top never wins a minimum against a real band.
    const Region::Band none{INT_MAX, INT_MAX, {}};
    const std::size_t na = a.bandCount(), nb = b.bandCount();
    out.reserve(na + nb + 1, a.spanCount() + b.spanCount() + na + nb);
    std::size_t ia = 0, ib = 0;
    Region::Band ba = na ? a.band(0) : none, bb = nb ? b.band(0) : none;
    int y = INT_MIN;
    for (;;) {
        while (ba.bottom <= y)
            ba = ++ia < na ? a.band(ia) : none;
        while (bb.bottom <= y)
            bb = ++ib < nb ? b.band(ib) : none;
        const bool aLeft = ia < na, bLeft = ib < nb;
        if ((!aLeft && !bLeft) || (operation == Operation::Intersect && (!aLeft || !bLeft)) ||
            (operation == Operation::Subtract && !aLeft))
            break;
        const bool aIn = ba.top <= y, bIn = bb.top <= y;
        // Both regions have a gap here, so y jumps to the next band to begin; this also brings it
        // from INT_MIN to the first band.
        if (!aIn && !bIn) {
            y = std::min(ba.top, bb.top);
            continue;
        }
        // The stretch ends at the nearest change in either region. Bands 0 .. 10 and 4 .. 6 give
        // the stretches 0 .. 4, 4 .. 6 and 6 .. 10.
        const int end = std::min(aIn ? ba.bottom : ba.top, bIn ? bb.bottom : bb.top);
        const auto sa = aIn ? ba.spans : std::span<const Span>();
        const auto sb = bIn ? bb.spans : std::span<const Span>();
        out.beginBand(y, end);
        switch (operation) {
        case Operation::Intersect:
            intersectRow(sa, sb, out);
            break;
        case Operation::Subtract:
            subtractRow(sa, sb, out);
            break;
        case Operation::Unite:
            uniteRow(sa, sb, out);
            break;
        }
        y = end;
    }
    return out.finish();
}

} // namespace

Region Region::Builder::finish()
{
    closeBand();
    Region done;
    if (!data_.bands.empty()) {
        int left = INT_MAX, right = INT_MIN;
        for (std::size_t i = 0; i < data_.bands.size(); ++i) {
            const std::uint32_t end = i + 1 < data_.bands.size()
                                          ? data_.bands[i + 1].first
                                          : std::uint32_t(data_.spans.size());
            // Spans are sorted within a band, so its first and last spans give its extent. This
            // needs at least one span in each stored band.
            left = std::min(left, data_.spans[data_.bands[i].first].left);
            right = std::max(right, data_.spans[end - 1].right);
        }
        data_.bounds = QRect(left, data_.bands.front().top, right - left,
                             data_.bands.back().bottom - data_.bands.front().top);
        done.data_ = std::make_shared<const Data>(std::move(data_));
    }
    // Leaves the builder empty after the move, ready to build another region.
    data_ = Data();
    return done;
}

Region Region::rect(int left, int top, int right, int bottom)
{
    Builder builder;
    builder.beginBand(std::max(top, -Limit), std::min(bottom, Limit));
    builder.addSpan(std::max(left, -Limit), std::min(right, Limit));
    return builder.finish();
}

Region Region::rect(const QRect &area)
{
    // Adds width and height because QRect's right() and bottom() name the last pixel, while the
    // edges here are exclusive.
    return rect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}

Region Region::ellipse(int left, int top, int right, int bottom)
{
    return ellipse(left, top, right, bottom, QRect(-Limit, -Limit, 2 * Limit, 2 * Limit));
}

Region Region::ellipse(int left, int top, int right, int bottom, const QRect &clip)
{
    const std::int64_t l = left, t = top, r = right, b = bottom;
    const std::int64_t w = r - l, h = b - t;
    Builder builder;
    if (w <= 0 || h <= 0)
        return builder.finish();

    // Each product is below 2^128 once the test reads dx^2 h^2 <= w^2 (h^2 - dy^2);
    // |dy| < h inside the rectangle, so the right side is never negative.
    const Wide w2 = square(w), h2 = square(h);
    // The middle column, or the left one of two; the left edge of each row is searched for between
    // l and here. For -4 .. 0 it is -3.
    const std::int64_t centre = floorHalf(l + r - 1);
    const QRect within = clip.intersected(QRect(-Limit, -Limit, 2 * Limit, 2 * Limit));
    // The clip's edges are widened to 64 bits before adding, like the ellipse's own.
    const std::int64_t xFrom = within.left(), xTo = std::int64_t(within.left()) + within.width();
    const std::int64_t yFrom = std::max<std::int64_t>(t, within.top());
    const std::int64_t yTo =
        std::min<std::int64_t>(b, std::int64_t(within.top()) + within.height());
    if (yFrom < yTo)
        builder.reserve(std::size_t(yTo - yFrom), std::size_t(yTo - yFrom));
    // Row y and row t + b - 1 - y are alike, so the lower half reuses the upper one's edges.
    constexpr std::int64_t none = INT64_MAX;
    std::vector<std::int64_t> firsts(yFrom < yTo ? std::size_t(yTo - yFrom) : 0);
    std::int64_t first = centre;
    for (std::int64_t y = yFrom; y < yTo; ++y) {
        const std::int64_t mirror = t + b - 1 - y;
        std::int64_t edge;
        // The mirrored row can be reused only if the clip let it be computed; otherwise this row
        // is searched for itself.
        if (mirror < y && mirror >= yFrom) {
            edge = firsts[std::size_t(mirror - yFrom)];
        } else {
            // Distances are doubled to stay whole, so a pixel belongs when its centre lies in the
            // ellipse. For the circle 0 .. 4, row 0 has bound 16 * (16 - 9) = 112: column 0 gives
            // 9 * 16 = 144 and is out, column 1 gives 16 and is in, so the span is {1, 3}.
            const Wide bound = w2 * (h2 - square(2 * y + 1 - t - b));
            const auto inside = [&](std::int64_t x) {
                return square(2 * x + 1 - l - r) * h2 <= bound;
            };
            // If even the centre column is outside, the row is blank, as at the tips of a narrow
            // ellipse: 2 wide and 10 high, row 0 has bound 76 against 100. The last edge found is
            // kept as the next hint.
            edge = inside(centre) ? (first = firstInside(inside, l, centre, first)) : none;
        }
        firsts[std::size_t(y - yFrom)] = edge;
        if (edge == none)
            continue;
        // Rows are symmetric too: x belongs exactly when l + r - 1 - x does.
        builder.beginBand(int(y), int(y + 1));
        builder.addSpan(int(std::max(edge, xFrom)), int(std::min(l + r - edge, xTo)));
    }
    return builder.finish();
}

std::span<const Region::Span> Region::spansOf(std::size_t index) const
{
    // Bands store only where their spans start, so a band ends where the next one starts, the last
    // at the end of the list. The index must be below bandCount().
    const auto &bands = data_->bands;
    const std::size_t end = index + 1 < bands.size() ? bands[index + 1].first : data_->spans.size();
    return std::span<const Span>(data_->spans.data() + bands[index].first,
                                 end - bands[index].first);
}

Region::Band Region::band(std::size_t index) const
{
    return {data_->bands[index].top, data_->bands[index].bottom, spansOf(index)};
}

bool operator==(const Region &a, const Region &b)
{
    // Shared data, or two empty regions, compare equal at once; past this, one missing data_ means
    // that just one region is empty.
    if (a.data_ == b.data_)
        return true;
    return a.data_ && b.data_ && a.data_->bands == b.data_->bands &&
           a.data_->spans == b.data_->spans;
}

std::span<const Region::Span> Region::row(int y) const
{
    if (!data_)
        return {};
    const auto &bands = data_->bands;
    // Finds the first band that ends below y; if it also starts below y, the row falls in a gap.
    // The spans returned point into the shared data and last only as long as a region holds it.
    const auto it = std::upper_bound(bands.begin(), bands.end(), y,
                                     [](int v, const Stored &b) { return v < b.bottom; });
    if (it == bands.end() || it->top > y)
        return {};
    return spansOf(std::size_t(it - bands.begin()));
}

bool Region::contains(int x, int y) const
{
    const auto spans = row(y);
    const auto it = std::upper_bound(spans.begin(), spans.end(), x,
                                     [](int v, const Span &s) { return v < s.right; });
    return it != spans.end() && it->left <= x;
}

Region Region::intersected(const Region &other) const
{
    // Intersection is the same either way round, so whichever side is a rectangle serves as the
    // clip, given by its bounds.
    if (other.isRect())
        return clippedTo(other.data_->bounds);
    if (isRect())
        return other.clippedTo(data_->bounds);
    return combine(*this, other, Operation::Intersect);
}

// The common case of clipping to a window or a bitmap, without the general sweep; a
// region inside the rectangle is itself.
Region Region::clippedTo(const QRect &rect) const
{
    if (!data_ || rect.contains(data_->bounds))
        return *this;
    const int top = rect.top(), bottom = rect.top() + rect.height();
    const int left = rect.left(), right = rect.left() + rect.width();
    const auto &bands = data_->bands;
    Builder out;
    // Skips the bands that end at or above the clip's top; the loop then stops at the first one
    // starting at or beyond its bottom.
    auto it = std::upper_bound(bands.begin(), bands.end(), top,
                               [](int v, const Stored &b) { return v < b.bottom; });
    for (; it != bands.end() && it->top < bottom; ++it) {
        out.beginBand(std::max(it->top, top), std::min(it->bottom, bottom));
        for (const Span &s : spansOf(std::size_t(it - bands.begin())))
            out.addSpan(std::max(s.left, left), std::min(s.right, right));
    }
    return out.finish();
}

Region Region::subtracted(const Region &other) const
{
    return combine(*this, other, Operation::Subtract);
}

Region Region::united(const Region &other) const
{
    return combine(*this, other, Operation::Unite);
}

std::int64_t Region::pixelCount() const
{
    std::int64_t count = 0;
    for (std::size_t i = 0; i < bandCount(); ++i) {
        const Band b = band(i);
        // Widened before multiplying, since width times height can exceed an int.
        for (const Span &s : b.spans)
            count += std::int64_t(s.right - s.left) * (b.bottom - b.top);
    }
    return count;
}

QRegion Region::toQRegion() const
{
    std::vector<QRect> rects;
    rects.reserve(data_ ? data_->spans.size() : 0);
    for (std::size_t i = 0; i < bandCount(); ++i) {
        const Band b = band(i);
        for (const Span &s : b.spans)
            rects.emplace_back(s.left, b.top, s.right - s.left, b.bottom - b.top);
    }
    QRegion region;
    // setRects takes the rectangles in the order given and needs them sorted by row, then column,
    // without overlap, which walking bands and spans in order provides.
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace caromba
