#include "raster/RasterCoverage.h"

#include <algorithm>

namespace caromba
{

namespace
{

using Span = Region::Span;
using Spans = std::vector<Span>;

// Adds the pixels left .. right to a row's sorted spans, joining what touches.
void AddSpan(Spans &row, Span span)
{
    auto first = std::lower_bound(row.begin(), row.end(), span.left,
                                  [](const Span &s, int x) { return s.right < x; });
    auto last = first;
    while (last != row.end() && last->left <= span.right) {
        span.left = std::min(span.left, last->left);
        span.right = std::max(span.right, last->right);
        ++last;
    }
    row.insert(row.erase(first, last), span);
}

void RemoveSpan(Spans &row, Span span)
{
    auto first = std::upper_bound(row.begin(), row.end(), span.left,
                                  [](int x, const Span &s) { return x < s.right; });
    auto last = first;
    while (last != row.end() && last->left < span.right)
        ++last;
    if (first == last)
        return;
    const Span head{first->left, span.left};
    const Span tail{span.right, (last - 1)->right};
    auto at = row.erase(first, last);
    if (tail.left < tail.right)
        at = row.insert(at, tail);
    if (head.left < head.right)
        row.insert(at, head);
}

} // namespace

void RasterCoverage::reset(int height)
{
    rows_.assign(std::size_t(std::max(height, 0)), {});
    top_ = bottom_ = 0;
}

void RasterCoverage::add(const Region &area)
{
    const int height = int(rows_.size());
    for (std::size_t i = 0; i < area.bandCount(); ++i) {
        const Region::Band band = area.band(i);
        const int from = std::max(band.top, 0), to = std::min(band.bottom, height);
        if (from >= to)
            continue;
        for (int y = from; y < to; ++y)
            for (const Span &s : band.spans)
                AddSpan(rows_[std::size_t(y)], s);
        if (isEmpty()) {
            top_ = from;
            bottom_ = to;
        } else {
            top_ = std::min(top_, from);
            bottom_ = std::max(bottom_, to);
        }
    }
}

void RasterCoverage::remove(const Region &area)
{
    for (std::size_t i = 0; i < area.bandCount(); ++i) {
        const Region::Band band = area.band(i);
        for (int y = std::max(band.top, top_); y < std::min(band.bottom, bottom_); ++y)
            for (const Span &s : band.spans)
                RemoveSpan(rows_[std::size_t(y)], s);
    }
    shrink();
}

void RasterCoverage::shrink()
{
    while (top_ < bottom_ && rows_[std::size_t(top_)].empty())
        ++top_;
    while (top_ < bottom_ && rows_[std::size_t(bottom_ - 1)].empty())
        --bottom_;
    if (top_ >= bottom_)
        top_ = bottom_ = 0;
}

Region RasterCoverage::intersected(const Region &area) const
{
    Region::Builder out;
    for (std::size_t i = 0; i < area.bandCount(); ++i) {
        const Region::Band band = area.band(i);
        for (int y = std::max(band.top, top_); y < std::min(band.bottom, bottom_); ++y) {
            const Spans &row = rows_[std::size_t(y)];
            if (row.empty())
                continue;
            out.beginBand(y, y + 1);
            std::size_t j = 0;
            for (const Span &s : band.spans) {
                while (j < row.size() && row[j].right <= s.left)
                    ++j;
                for (std::size_t k = j; k < row.size() && row[k].left < s.right; ++k)
                    out.addSpan(std::max(s.left, row[k].left), std::min(s.right, row[k].right));
            }
        }
    }
    return out.finish();
}

} // namespace caromba
