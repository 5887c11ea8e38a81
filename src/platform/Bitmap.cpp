/*
 * Converts or allocates pixels as Format_RGB32, and turns a width or height of zero or less into
 * the null image.
 */
#include "platform/Bitmap.h"

#include <algorithm>

Bitmap::Bitmap(const QImage &image) : image_(image.convertToFormat(QImage::Format_RGB32)) {}

void Bitmap::setSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0) {
        image_ = QImage();
        return;
    }
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(0xFF000000u);
}
