#pragma once

#include "raster/Region.h"

#include <QImage>
#include <QRect>

namespace caromba
{

// Pixel operations on 32-bit images, each clipped to the images it touches. They cost in
// proportion to the pixels they write.

// Paints the pixels of area that lie in target with colour.
void fillRegion(QImage &target, const Region &area, QRgb colour);

// Copies the pixels of area (in target's coordinates) from source, whose pixel (0, 0)
// lies at offset on target, where both images have them.
void copyRegion(QImage &target, const QImage &source, const Region &area, QPoint offset = {});

// Copies the pixels of from in source to the rectangle of the same size at to in target;
// what lies outside either image is left out.
void copyImageRect(QImage &target, QPoint to, const QImage &source, const QRect &from);

// Covers target with copies of tile laid side by side from its top-left corner, the last
// column and row cut off at the right and bottom edges. It costs about one copy of
// target whatever the tile's size: the first row of tiles is laid and then doubled to
// the right, and the rows laid so far are doubled downwards.
void tileImage(QImage &target, const QImage &tile);

// The part of area inside the image's bounds.
Region clipToImage(const Region &area, const QImage &image);

} // namespace caromba
