#pragma once

#include <QImage>
#include <QRect>

class QFont;
class QString;

namespace caromba
{

// A bitmap in the screen's format (32-bit RGB). An empty bitmap has no size.
class Bitmap
{
public:
    Bitmap() = default;
    explicit Bitmap(const QImage &image);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    bool isEmpty() const { return image_.isNull(); }

    // A new size; what the bitmap shows afterwards is black.
    void setSize(int width, int height);

    // Drawing on the bitmap, clipped to it.
    void fillRect(const QRect &rect, QRgb colour);
    // Copies the rectangle from of source to the rectangle of the same size at to.
    void copyRect(QPoint to, const Bitmap &source, const QRect &from);
    // Covers the bitmap with copies of tile side by side from the top-left corner, in
    // about the time of one copy of the bitmap.
    void tileWith(const Bitmap &tile);
    // The text's top-left corner at the point, on an opaque background of its height.
    void drawText(QPoint at, const QString &text, const QFont &font, QRgb colour, QRgb background);

    const QImage &image() const { return image_; }
    QImage &image() { return image_; }

private:
    QImage image_;
};

} // namespace caromba
