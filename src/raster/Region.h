#pragma once

#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace caromba
{

// A set of pixels, held as bands of rows that share the same sorted, disjoint spans, so
// that a rectangle costs one band and set operations cost in proportion to the shapes'
// outlines, not to their areas. A region is an immutable value: copies share their data. Regions
// may lie anywhere and be of any size; pixels beyond +-Region::Limit on either axis, which no
// 16-bit coordinate or sum of two reaches, are left out so that no region is unbounded.
class Region
{
public:
    // The pixels left <= x < right of a row.
    struct Span {
        int left;
        int right;
        friend bool operator==(const Span &, const Span &) = default;
    };

    // Rows top <= y < bottom, each holding the same spans.
    struct Band {
        int top;
        int bottom;
        std::span<const Span> spans;
    };

    static constexpr int Limit = 1 << 17;

    // The empty region.
    Region() = default;

    // The pixels of the ellipse inscribed in (left, top, right, bottom): with w = right -
    // left and h = bottom - top, pixel (x, y) of the rectangle belongs to it exactly when
    // (2x + 1 - left - right)^2 h^2 + (2y + 1 - top - bottom)^2 w^2 <= w^2 h^2. An empty
    // rectangle gives the empty region.
    static Region ellipse(int left, int top, int right, int bottom);
    // Only the part of it within clip, at the cost of that part alone.
    static Region ellipse(int left, int top, int right, int bottom, const QRect &clip);

    // The pixels left <= x < right, top <= y < bottom.
    static Region rect(int left, int top, int right, int bottom);
    static Region rect(const QRect &area);

    Region intersected(const Region &other) const;
    Region subtracted(const Region &other) const;
    Region united(const Region &other) const;

    bool isEmpty() const { return !data_; }
    bool contains(int x, int y) const;

    // The spans of one row, empty outside the region.
    std::span<const Span> row(int y) const;

    std::size_t bandCount() const { return data_ ? data_->bands.size() : 0; }
    std::size_t spanCount() const { return data_ ? data_->spans.size() : 0; }
    Band band(std::size_t index) const;

    QRect boundingRect() const { return data_ ? data_->bounds : QRect(); }
    std::int64_t pixelCount() const;

    // The same pixels as a QRegion.
    QRegion toQRegion() const;

    friend bool operator==(const Region &a, const Region &b);

    class Builder;

private:
    struct Stored {
        int top;
        int bottom;
        std::uint32_t first; // the band's spans start at spans[first]
        friend bool operator==(const Stored &, const Stored &) = default;
    };
    struct Data {
        std::vector<Stored> bands;
        std::vector<Span> spans;
        QRect bounds;
    };

    // A rectangle is one band of one span.
    bool isRect() const { return data_ && data_->spans.size() == 1; }
    Region clippedTo(const QRect &rect) const;
    std::span<const Span> spansOf(std::size_t index) const;

    std::shared_ptr<const Data> data_; // none for the empty region
};

// Makes a region from bands given top to bottom, each with its spans from left to right;
// spans that touch are joined, empty bands dropped and equal neighbours merged, so that
// every set of pixels has exactly one form.
class Region::Builder
{
public:
    // Room for about this many bands and spans, so that building does not reallocate.
    void reserve(std::size_t bands, std::size_t spans);
    void beginBand(int top, int bottom);
    void addSpan(int left, int right);
    Region finish();

private:
    void closeBand();

    Data data_;
    bool open_ = false;
};

// Inline, for the loops that build regions band by band.
inline void Region::Builder::reserve(std::size_t bands, std::size_t spans)
{
    data_.bands.reserve(bands);
    data_.spans.reserve(spans);
}

inline void Region::Builder::beginBand(int top, int bottom)
{
    closeBand();
    if (top >= bottom)
        return;
    data_.bands.push_back({top, bottom, std::uint32_t(data_.spans.size())});
    open_ = true;
}

inline void Region::Builder::addSpan(int left, int right)
{
    if (!open_ || left >= right)
        return;
    auto &spans = data_.spans;
    if (spans.size() > data_.bands.back().first && spans.back().right >= left) {
        spans.back().right = std::max(spans.back().right, right);
        return;
    }
    spans.push_back({left, right});
}

inline void Region::Builder::closeBand()
{
    if (!open_)
        return;
    open_ = false;
    auto &bands = data_.bands;
    auto &spans = data_.spans;
    const Stored band = bands.back();
    if (band.first == spans.size()) {
        bands.pop_back();
        return;
    }
    if (bands.size() < 2)
        return;
    const Stored &previous = bands[bands.size() - 2];
    const std::size_t count = spans.size() - band.first;
    if (previous.bottom == band.top && band.first - previous.first == count &&
        std::equal(spans.begin() + band.first, spans.end(), spans.begin() + previous.first)) {
        bands[bands.size() - 2].bottom = band.bottom;
        bands.pop_back();
        spans.resize(band.first);
    }
}

} // namespace caromba
