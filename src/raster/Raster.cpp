/*
 * Writes runs of 32-bit pixels straight into image memory. The operations first cut their area
 * down to what the images have and return when nothing is left. Only then do they take PixelRows,
 * which checks no bounds, so that clipping is what keeps reads and writes inside the buffers.
 * Taking it on a target calls bits(), which detaches a shared QImage.
 */
#include "raster/Raster.h"

#include "raster/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace caromba
{

Region clipToImage(const Region &area, const QImage &image)
{
    return area.intersected(Region::rect(0, 0, image.width(), image.height()));
}

void fillRegion(QImage &target, const Region &area, QRgb colour)
{
    const Region clipped = clipToImage(area, target);
    if (clipped.isEmpty())
        return;
    const PixelRows to(target);
    for (std::size_t i = 0; i < clipped.bandCount(); ++i) {
        const Region::Band band = clipped.band(i);
        for (int y = band.top; y < band.bottom; ++y)
            for (const Region::Span &s : band.spans)
                std::fill_n(to.at(s.left, y), s.right - s.left, colour);
    }
}

void copyRegion(QImage &target, const QImage &source, const Region &area, QPoint offset)
{
    // The source's bounds are moved into target coordinates, so one clip bounds both reads and
    // writes: with offset.x() 10, target column 12 reads source column 2.
    const Region clipped =
        clipToImage(area, target).intersected(Region::rect(source.rect().translated(offset)));
    if (clipped.isEmpty())
        return;
    const PixelRows to(target), from(source);
    for (std::size_t i = 0; i < clipped.bandCount(); ++i) {
        const Region::Band band = clipped.band(i);
        for (int y = band.top; y < band.bottom; ++y)
            for (const Region::Span &s : band.spans)
                std::memcpy(to.at(s.left, y), from.at(s.left - offset.x(), y - offset.y()),
                            std::size_t(s.right - s.left) * sizeof(QRgb));
    }
}

void copyImageRect(QImage &target, QPoint to, const QImage &source, const QRect &from)
{
    QRect src = from.intersected(source.rect());
    // The shift uses from's own corner, not the clipped one: from.left() -2 and to.x() 5 put
    // source column 0 at column 7.
    QRect dst = src.translated(to - from.topLeft()).intersected(target.rect());
    if (dst.isEmpty())
        return;
    // Carries cuts at the target's edges back to the source: ten columns sent to x -3 leave seven,
    // read from the fourth on.
    src = dst.translated(from.topLeft() - to);
    const PixelRows into(target), out(source);
    for (int row = 0; row < dst.height(); ++row)
        std::memcpy(into.at(dst.left(), dst.top() + row), out.at(src.left(), src.top() + row),
                    std::size_t(dst.width()) * sizeof(QRgb));
}

void tileImage(QImage &target, const QImage &tile)
{
    const int width = target.width(), height = target.height();
    if (tile.isNull() || width == 0 || height == 0)
        return;
    const int bandHeight = std::min(tile.height(), height);
    const int first = std::min(tile.width(), width);
    const PixelRows to(target), from(tile);
    for (int y = 0; y < bandHeight; ++y) {
        QRgb *row = to.at(0, y);
        std::memcpy(row, from.at(0, y), std::size_t(first) * sizeof(QRgb));
        // Until the last copy laid is a whole number of tiles, so copying from the row's start
        // keeps the pattern in step: a tile 3 wide on a width of 10 lays 3, 6, 10. As more never
        // exceeds laid, the memcpy stretches do not overlap.
        for (int laid = first; laid < width;) {
            const int more = std::min(laid, width - laid);
            std::memcpy(row + laid, row, std::size_t(more) * sizeof(QRgb));
            laid += more;
        }
    }
    for (int laid = bandHeight; laid < height;) {
        const int more = std::min(laid, height - laid);
        for (int y = 0; y < more; ++y)
            std::memcpy(to.at(0, laid + y), to.at(0, y), std::size_t(width) * sizeof(QRgb));
        laid += more;
    }
}

} // namespace caromba
