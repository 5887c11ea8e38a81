#pragma once

#include <QImage>
#include <cstddef>

namespace caromba
{

// Row access without QImage's per-row checks; the images are 32-bit and the coordinates
// clipped to them.
class PixelRows
{
public:
    explicit PixelRows(QImage &image)
        : bits_(image.bits()), stride_(std::size_t(image.bytesPerLine()))
    {
    }
    explicit PixelRows(const QImage &image)
        : bits_(const_cast<uchar *>(image.constBits())), stride_(std::size_t(image.bytesPerLine()))
    {
    }
    QRgb *at(int x, int y) const
    {
        return reinterpret_cast<QRgb *>(bits_ + std::size_t(y) * stride_) + x;
    }

private:
    uchar *bits_;
    std::size_t stride_;
};

} // namespace caromba
