#pragma once

#include <QRect>
#include <cstddef>
#include <span>
#include <vector>

namespace caromba
{

// What a buffer lacks of the field, as rectangles to copy into it. A frame's rectangles
// mostly overlap those of the frame before (a ball moves a few pixels), and a buffer
// missed while the compositor held it lacks both: rectangles join into their bounding box
// wherever that is no more to copy than the two apart.
class StaleRects
{
public:
    // Past this many, a buffer held for long (an output turned off) lacks their bounding
    // box, copied once.
    static constexpr std::size_t Most = 32;

    void add(const QRect &rect);
    std::span<const QRect> rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    void clear() { rects_.clear(); }

private:
    std::vector<QRect> rects_;
};

} // namespace caromba
