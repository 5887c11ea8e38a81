#pragma once

#include <QRect>
#include <cstdint>

namespace caromba
{

inline std::int64_t rectArea(const QRect &r)
{
    return r.isEmpty() ? 0 : std::int64_t(r.width()) * r.height();
}

// The pixels that joining two rectangles into their bounding box adds to the two.
inline std::int64_t joinCost(const QRect &a, const QRect &b)
{
    return rectArea(a.united(b)) - rectArea(a) - rectArea(b) + rectArea(a.intersected(b));
}

// Whether the bounding box of two rectangles adds fewer pixels than the two share, and so
// is no more to copy or show than the two apart.
inline bool joinPays(const QRect &a, const QRect &b)
{
    return joinCost(a, b) <= rectArea(a.intersected(b));
}

} // namespace caromba
