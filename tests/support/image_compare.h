#pragma once

#include <QImage>
#include <QPoint>
#include <gtest/gtest.h>

namespace caromba
{

// How many pixels differ between two images, or -1 for images of another size or format,
// which no count of pixels would compare fairly.
inline int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

// Stops at the first pixel that differs between before and after and lies outside where,
// a QRect or a QRegion.
template <class Area>
void assertChangesWithin(const QImage &before, const QImage &after, const Area &where)
{
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ASSERT_TRUE(where.contains(QPoint(x, y))) << x << "," << y;
            }
}

} // namespace caromba
