/*
 * Tracks which pixels of a surface may be other than black, changing its representation as drawing
 * goes on. Discs are kept as they are until a fifth distinct one turns them into a bounding box,
 * while adding or removing a region turns discs into rows of spans. Only reset and keepOnly leave
 * the box or return to discs. The answer may hold too much but must not miss a drawn pixel, since
 * callers skip what lies outside it. Call reset first: with height 0 the rows store nothing.
 */
#include "raster/RasterCoverage.h"

#include <algorithm>

namespace caromba
{

namespace
{

using Span = Region::Span;
using Spans = std::vector<Span>;

// Adds the pixels left .. right to a row's sorted spans, joining what touches.
void addSpan(Spans &row, Span span)
{
    // Finds the first span that ends at or after span.left, so one that merely touches is joined
    // as well: {0, 4} and {10, 12} with {4, 10} added become {0, 12}.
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

void removeSpan(Spans &row, Span span)
{
    // Here touching does not count: a span that ends exactly at span.left loses no pixels and is
    // passed over.
    auto first = std::upper_bound(row.begin(), row.end(), span.left,
                                  [](int x, const Span &s) { return x < s.right; });
    auto last = first;
    while (last != row.end() && last->left < span.right)
        ++last;
    if (first == last)
        return;
    // Both remainders are read before the erase invalidates the iterators. Removing {3, 5} from
    // {0, 10} leaves head {0, 3} and tail {5, 10}; the tail goes in first, so that the head,
    // inserted at the same place, ends up before it.
    const Span head{first->left, span.left};
    const Span tail{span.right, (last - 1)->right};
    auto at = row.erase(first, last);
    if (tail.left < tail.right)
        at = row.insert(at, tail);
    if (head.left < head.right)
        row.insert(at, head);
}

bool holds(std::span<const Disc> discs, const Disc &disc)
{
    return std::find(discs.begin(), discs.end(), disc) != discs.end();
}

} // namespace

void RasterCoverage::reset(int height)
{
    height_ = std::max(height, 0);
    form_ = Form::Discs;
    clearDiscs();
    box_ = QRect();
    rows_.clear();
    top_ = bottom_ = 0;
}

void RasterCoverage::clearDiscs()
{
    // Slots from discCount_ on already hold a default Disc, so only the used ones need
    // overwriting.
    std::fill_n(discs_.begin(), discCount_, Disc());
    discCount_ = 0;
}

QRect RasterCoverage::allRows() const
{
    return QRect(-Region::Limit, 0, 2 * Region::Limit, height_);
}

bool RasterCoverage::isEmpty() const
{
    switch (form_) {
    case Form::Discs:
        return discCount_ == 0;
    case Form::Box:
        return box_.isEmpty();
    case Form::Rows:
        break;
    }
    // Enough without looking at the rows, because remove ends with shrink, which closes the range
    // once no span is left.
    return top_ >= bottom_;
}

void RasterCoverage::toRows()
{
    if (form_ == Form::Rows)
        return;
    // The rows must exist before addRows, which clips to rows_.size(), and the old form is cleared
    // only after it has been read.
    rows_.assign(std::size_t(height_), {});
    top_ = bottom_ = 0;
    if (form_ == Form::Box) {
        addRows(Region::rect(box_));
    } else {
        for (std::size_t i = 0; i < discCount_; ++i)
            addRows(discs_[i].toRegion(allRows()));
    }
    clearDiscs();
    box_ = QRect();
    form_ = Form::Rows;
}

void RasterCoverage::add(const Disc &disc)
{
    if (disc.isEmpty())
        return;
    switch (form_) {
    case Form::Discs:
        // A disc drawn again takes no slot, so repeated frames of the same discs do not push the
        // coverage into a box.
        if (holds(discs(), disc))
            return;
        if (discCount_ < MaxDiscs) {
            discs_[discCount_++] = disc;
            return;
        }
        box_ = disc.bounds();
        for (std::size_t i = 0; i < discCount_; ++i)
            box_ = box_.united(discs_[i].bounds());
        clearDiscs();
        form_ = Form::Box;
        return;
    case Form::Box:
        box_ = box_.united(disc.bounds());
        return;
    case Form::Rows:
        addRows(disc.toRegion(allRows()));
        return;
    }
}

void RasterCoverage::add(const Region &area)
{
    if (area.isEmpty())
        return;
    if (form_ == Form::Box) {
        box_ = box_.united(area.boundingRect());
        return;
    }
    toRows();
    addRows(area);
}

void RasterCoverage::addRows(const Region &area)
{
    const int height = int(rows_.size());
    for (std::size_t i = 0; i < area.bandCount(); ++i) {
        const Region::Band band = area.band(i);
        const int from = std::max(band.top, 0), to = std::min(band.bottom, height);
        if (from >= to)
            continue;
        for (int y = from; y < to; ++y)
            for (const Span &s : band.spans)
                addSpan(rows_[std::size_t(y)], s);
        // An empty range is replaced, not widened: from 0 .. 0, a band 5 .. 8 must give 5 .. 8,
        // where taking the minimum would give 0 .. 8.
        if (top_ >= bottom_) {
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
    // A box cannot lose pixels; it only ever holds more than is drawn.
    if (form_ == Form::Box || area.isEmpty())
        return;
    toRows();
    for (std::size_t i = 0; i < area.bandCount(); ++i) {
        const Region::Band band = area.band(i);
        // Rows outside top_ .. bottom_ have nothing to lose, and the limits also keep y a valid
        // index into rows_.
        for (int y = std::max(band.top, top_); y < std::min(band.bottom, bottom_); ++y)
            for (const Span &s : band.spans)
                removeSpan(rows_[std::size_t(y)], s);
    }
    shrink();
}

// Trims empty rows at both ends only; empty rows in between stay, and intersected skips them.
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
    if (form_ == Form::Box)
        return area.intersected(Region::rect(box_));
    if (form_ == Form::Discs) {
        Region covered;
        // Discs are turned into spans only within the area's bounding box, so a small area does
        // not pay for the rows of a large disc.
        const QRect all = area.boundingRect();
        for (std::size_t i = 0; i < discCount_; ++i)
            covered = covered.united(discs_[i].toRegion(all));
        return covered.intersected(area);
    }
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
                // j drops only row spans that end before this area span and, as both lists are
                // sorted, before all later ones. The inner loop uses its own k because one row
                // span can meet several area spans: {0, 10} gives both {1, 3} and {5, 7}.
                while (j < row.size() && row[j].right <= s.left)
                    ++j;
                for (std::size_t k = j; k < row.size() && row[k].left < s.right; ++k)
                    out.addSpan(std::max(s.left, row[k].left), std::min(s.right, row[k].right));
            }
        }
    }
    return out.finish();
}

void RasterCoverage::keepOnly(std::span<const Disc> keep)
{
    // Discs can stay as discs only if no dropped disc reaches into a kept disc that is not yet
    // held. Such an overlap may still hold drawn pixels, and dropping the disc would lose them.
    bool exact = form_ == Form::Discs && keep.size() <= MaxDiscs;
    if (exact) {
        for (const Disc &k : keep) {
            if (holds(discs(), k))
                continue;
            for (const Disc &c : discs())
                if (!holds(keep, c) && c.intersects(k))
                    exact = false;
        }
    }
    if (exact) {
        // What it held of keep it holds wholly; the rest of it lay outside keep.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < discCount_; ++i)
            if (holds(keep, discs_[i]))
                discs_[kept++] = discs_[i];
        // Empties the slots freed by the compaction, which clearDiscs counts on.
        std::fill(discs_.begin() + std::ptrdiff_t(kept), discs_.end(), Disc());
        discCount_ = kept;
        return;
    }
    // All of it now lies within keep, which may hold more than it.
    if (keep.size() > MaxDiscs) {
        // Too many discs for the exact form, so nothing is removed: what was covered stays
        // covered, which is allowed to be too much.
        toRows();
        return;
    }
    reset(height_);
    for (const Disc &k : keep)
        add(k);
}

} // namespace caromba
