#pragma once

// Pictures and measures that the raster and frame tests share.

#include "raster/Bitmap.h"

#include <QRegion>
#include <cstdint>

using namespace caromba;

constexpr QRgb Black = 0xFF000000u;

// A bitmap whose pixels differ from black, from their neighbours and from other seeds'.
inline Bitmap pattern(int width, int height, int seed)
{
    Bitmap bitmap;
    bitmap.setSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.image().setPixel(x, y, qRgb(seed, (x * 3) % 256, (y * 5) % 256));
    return bitmap;
}

inline std::int64_t pixelsIn(const QRegion &region)
{
    std::int64_t count = 0;
    for (const QRect &r : region)
        count += std::int64_t(r.width()) * r.height();
    return count;
}
