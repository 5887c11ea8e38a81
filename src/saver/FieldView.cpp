/*
 * Shows one part of a shared field image full screen on a given monitor and passes key, button and
 * motion input to callbacks. Painting turns logical coordinates into device pixels and then shifts
 * them by the part's corner into the field; the image is held by reference and must outlive the
 * view.
 */
#include "saver/FieldView.h"

#include "present/QtPresenter.h"
#include "system/ScreenMetrics.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QWindow>

namespace caromba
{

FieldView::FieldView(const QImage &field, QScreen &screen, QRect part, Input input)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), field_(field), part_(part),
      input_(std::move(input))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setScreen(&screen);
    resize(logicalSize(part.size(), screen.devicePixelRatio()));
    setWindowState(Qt::WindowFullScreen);
    // Asking for the id creates the native window, without which windowHandle() would be null.
    winId();
    windowHandle()->setScreen(&screen);
}

void FieldView::fieldChanged(std::span<const QRect> changed)
{
    repaintField(*this, changed, part_.topLeft());
}

void FieldView::paintEvent(QPaintEvent *event)
{
    const qreal ratio = devicePixelRatioF();
    for (const QRect &logical : event->region())
        paintField(*this, field_, part_.topLeft(),
                   deviceRect(logical, ratio).translated(part_.topLeft()));
}

void FieldView::keyPressEvent(QKeyEvent *)
{
    input_.key();
}

void FieldView::mousePressEvent(QMouseEvent *)
{
    input_.button();
}

void FieldView::mouseMoveEvent(QMouseEvent *event)
{
    // At ratio 2, with the part at (1920, 0), position (10, 5) becomes (1940, 10).
    input_.motion((event->position() * devicePixelRatioF()).toPoint() + part_.topLeft());
}

} // namespace caromba
