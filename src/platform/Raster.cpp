/*
 * Fills and copies 32-bit pixels between images, row by row, in the shape of a region or a
 * rectangle. Each operation clips first, against the target and for copies against the source too,
 * because the row loops then write without bounds checks.
 */
#include "platform/Raster.h"

#include <algorithm>
#include <cstring>

namespace
{

// scanLine() detaches an image that shares its data, so that writes reach this image alone; the
// cast needs four bytes per pixel.
QRgb *Pixels(QImage &image, int x, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y)) + x;
}

const QRgb *Pixels(const QImage &image, int x, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y)) + x;
}

} // namespace

Region ClipToImage(const Region &area, const QImage &image)
{
    return area.intersected(Region::Rect(0, 0, image.width(), image.height()));
}

void FillRegion(QImage &target, const Region &area, QRgb colour)
{
    const Region clipped = ClipToImage(area, target);
    for (std::size_t i = 0; i < clipped.bandCount(); ++i) {
        const Region::Band band = clipped.band(i);
        for (int y = band.top; y < band.bottom; ++y)
            for (const Region::Span &s : band.spans)
                std::fill_n(Pixels(target, s.left, y), s.right - s.left, colour);
    }
}

void CopyRegion(QImage &target, const QImage &source, const Region &area, QPoint offset)
{
    // Target pixel p takes source pixel p - offset: with offset (10, 0), a source 5 wide reaches
    // target columns 10 to 14.
    const Region clipped =
        ClipToImage(area, target).intersected(Region::Rect(source.rect().translated(offset)));
    for (std::size_t i = 0; i < clipped.bandCount(); ++i) {
        const Region::Band band = clipped.band(i);
        for (int y = band.top; y < band.bottom; ++y)
            for (const Region::Span &s : band.spans)
                std::memcpy(Pixels(target, s.left, y),
                            Pixels(source, s.left - offset.x(), y - offset.y()),
                            std::size_t(s.right - s.left) * sizeof(QRgb));
    }
}

void CopyRect(QImage &target, QPoint to, const QImage &source, const QRect &from)
{
    QRect src = from.intersected(source.rect());
    QRect dst = src.translated(to - from.topLeft()).intersected(target.rect());
    if (dst.isEmpty())
        return;
    // Going back from the clipped target keeps both sides the same size: if 8 columns bound for x
    // = 7 meet a target 10 wide, 3 are left in both.
    src = dst.translated(from.topLeft() - to);
    for (int row = 0; row < dst.height(); ++row)
        std::memcpy(Pixels(target, dst.left(), dst.top() + row),
                    Pixels(source, src.left(), src.top() + row),
                    std::size_t(dst.width()) * sizeof(QRgb));
}
