#include "present/StaleRects.h"

#include "raster/RectJoin.h"

#include <algorithm>

namespace caromba
{

void StaleRects::add(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    QRect joined = rect;
    // A join grows the rectangle, which may then pay with one passed over before.
    for (auto it = rects_.begin(); it != rects_.end();) {
        if (joinPays(*it, joined)) {
            joined = joined.united(*it);
            rects_.erase(it);
            it = rects_.begin();
        } else {
            ++it;
        }
    }
    rects_.push_back(joined);
    if (rects_.size() > Most) {
        QRect box;
        for (const QRect &stale : rects_)
            box |= stale;
        rects_ = {box};
    }
}

} // namespace caromba
