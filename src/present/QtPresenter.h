#pragma once

#include "present/Presenter.h"

#include <QImage>

class QWidget;

namespace caromba
{

// Shows the field through Qt's painting of the window: a present asks Qt to repaint the
// rectangles, and the window's paint event exposes them, drawing them from the pixels in
// device pixels, so that each pixel of the field is one of the screen's. Qt copies the
// pixels into the window's backing store as it paints, so they may change at once after.
// It works on every platform, offscreen too; Qt paints the window's children itself.
class QtPresenter : public Presenter
{
public:
    QtPresenter(QWidget &window, QSize field);

    Pixels field() override;
    Pixels overlay() override { return {}; }
    void setOverlays(std::span<const QRect>) override {}
    void present(std::span<const QRect> fieldRects, std::span<const QRect> overlayRects) override;
    // Only from the window's paint event; what lies beyond the field is in the window's
    // background colour.
    void expose(const QRect &area) override;
    void waitUntilWritable() override {}

private:
    QWidget *window_;
    QImage pixels_;
    uchar *bits_; // taken once: a later bits() would copy an image that a painter shares
};

} // namespace caromba
