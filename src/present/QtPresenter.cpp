#include "present/QtPresenter.h"

#include "system/ScreenMetrics.h"

#include <QPainter>
#include <QWidget>

namespace caromba
{

QtPresenter::QtPresenter(QWidget &window, QSize field)
    : window_(&window), pixels_(field, QImage::Format_RGB32), bits_(pixels_.bits())
{
}

Presenter::Pixels QtPresenter::field()
{
    return {bits_, pixels_.size(), int(pixels_.bytesPerLine())};
}

void QtPresenter::present(std::span<const QRect> fieldRects, std::span<const QRect>)
{
    const qreal ratio = window_->devicePixelRatioF();
    QRegion logical;
    for (const QRect &rect : fieldRects)
        logical += logicalRect(rect, ratio);
    if (!logical.isEmpty())
        window_->update(logical);
}

void QtPresenter::expose(const QRect &area)
{
    const qreal ratio = window_->devicePixelRatioF();
    QPainter painter(window_);
    painter.scale(1 / ratio, 1 / ratio);
    const QRect fromField = area.intersected(pixels_.rect());
    if (!fromField.isEmpty())
        painter.drawImage(fromField.topLeft(), pixels_, fromField);
    const QColor background = window_->palette().color(QPalette::Window);
    for (const QRect &rest : QRegion(area).subtracted(QRegion(fromField)))
        painter.fillRect(rest, background);
}

} // namespace caromba
