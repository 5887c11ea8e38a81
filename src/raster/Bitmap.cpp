/*
 * Holds a picture as one RGB32 QImage, handing fills, copies and tiling to the raster functions
 * and text to QPainter. A null image stands for the empty bitmap.
 */
#include "raster/Bitmap.h"

#include "raster/Colours.h"
#include "raster/Raster.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace caromba
{

Bitmap::Bitmap(const QImage &image) : image_(image.convertToFormat(QImage::Format_RGB32)) {}

void Bitmap::setSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // One zero side empties the whole bitmap: after 5 x 0 the width is 0 too.
    if (width == 0 || height == 0) {
        image_ = QImage();
        return;
    }
    image_ = QImage(width, height, QImage::Format_RGB32);
    // A new QImage's pixels are uninitialised until filled.
    image_.fill(Black);
}

void Bitmap::fillRect(const QRect &rect, QRgb colour)
{
    fillRegion(image_, Region::rect(rect), colour);
}

void Bitmap::copyRect(QPoint to, const Bitmap &source, const QRect &from)
{
    copyImageRect(image_, to, source.image_, from);
}

void Bitmap::tileWith(const Bitmap &tile)
{
    tileImage(image_, tile.image_);
}

void Bitmap::drawText(QPoint at, const QString &text, const QFont &font, QRgb colour,
                      QRgb background)
{
    // QPainter cannot paint on a null image.
    if (isEmpty())
        return;
    QPainter painter(&image_);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    painter.fillRect(QRect(at, QSize(metrics.horizontalAdvance(text), metrics.height())),
                     QColor::fromRgb(background));
    painter.setPen(QColor::fromRgb(colour));
    // QPainter takes the baseline here, so the ascent brings the text's top to at.y().
    painter.drawText(QPoint(at.x(), at.y() + metrics.ascent()), text);
}

} // namespace caromba
