/*
 * Holds the field in a QImage and lets Qt's paint cycle show it. present() only turns changed
 * field rectangles into a logical update region; the pixels are drawn later, when the window's
 * paint event calls expose(). Both directions go through the window's origin in the field and its
 * device pixel ratio.
 */
#include "present/QtPresenter.h"

#include "system/ScreenMetrics.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace caromba
{

QtPresenter::QtPresenter(QWidget &window, QSize field, QPoint origin)
    : window_(&window), origin_(origin), pixels_(field, QImage::Format_RGB32), bits_(pixels_.bits())
{
}

Presenter::Pixels QtPresenter::field()
{
    return {bits_, pixels_.size(), int(pixels_.bytesPerLine())};
}

void QtPresenter::present(std::span<const QRect> fieldRects, std::span<const QRect>)
{
    repaintField(*window_, fieldRects, origin_);
}

void QtPresenter::expose(const QRect &area)
{
    paintField(*window_, pixels_, origin_, area);
}

void repaintField(QWidget &window, std::span<const QRect> fieldRects, QPoint origin)
{
    const qreal ratio = window.devicePixelRatioF();
    // The window's own area in field coordinates; changes outside it cause no repaint.
    const QRect shown = deviceRect(window.rect(), ratio).translated(origin);
    QRegion logical;
    for (const QRect &rect : fieldRects)
        if (const QRect mine = rect.intersected(shown); !mine.isEmpty())
            logical += logicalRect(mine.translated(-origin), ratio);
    if (!logical.isEmpty())
        window.update(logical);
}

void paintField(QWidget &window, const QImage &field, QPoint origin, const QRect &area)
{
    const qreal ratio = window.devicePixelRatioF();
    QPainter painter(&window);
    // Scaling comes before the translation so that origin counts in device pixels: at ratio 2 and
    // origin x = 100, field column 110 lands at logical 5.
    painter.scale(1 / ratio, 1 / ratio);
    painter.translate(-origin);
    const QRect fromField = area.intersected(field.rect());
    if (!fromField.isEmpty())
        painter.drawImage(fromField.topLeft(), field, fromField);
    const QColor background = window.palette().color(QPalette::Window);
    for (const QRect &rest : QRegion(area).subtracted(QRegion(fromField)))
        painter.fillRect(rest, background);
}

} // namespace caromba
