#pragma once

#include <QImage>

// A bitmap in the screen's format (32-bit RGB). An empty bitmap has no size.
class Bitmap {
public:
    Bitmap() = default;
    explicit Bitmap(const QImage &image);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    bool isEmpty() const { return image_.isNull(); }

    // A new size; what the bitmap shows afterwards is black.
    void setSize(int width, int height);

    const QImage &image() const { return image_; }
    QImage &image() { return image_; }

private:
    QImage image_;
};
