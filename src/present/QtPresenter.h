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
    // The window's top-left corner lies at origin of the field.
    QtPresenter(QWidget &window, QSize field, QPoint origin);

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
    QPoint origin_;
    QImage pixels_;
    uchar *bits_; // taken once: a later bits() would copy an image that a painter shares
};

// Asks Qt to repaint a window whose top-left corner lies at origin of a field where these
// rectangles of the field (device pixels) lie in it.
void repaintField(QWidget &window, std::span<const QRect> fieldRects, QPoint origin);

// Paints this area of a field (device pixels of the field) into a window whose top-left
// corner lies at origin of the field, from the window's paint event; what lies beyond the
// field is in the window's background colour.
void paintField(QWidget &window, const QImage &field, QPoint origin, const QRect &area);

} // namespace caromba
