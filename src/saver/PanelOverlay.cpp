#include "saver/PanelOverlay.h"

#include "present/Presenter.h"
#include "saver/ValueLabel.h"
#include "system/ScreenMetrics.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace caromba
{

PanelOverlay::PanelOverlay(QWidget &window, std::vector<QFrame *> panels)
    : window_(&window), panels_(std::move(panels))
{
    for (QFrame *panel : panels_) {
        panel->installEventFilter(this);
        for (QWidget *child : panel->findChildren<QWidget *>())
            child->installEventFilter(this);
        for (ValueLabel *label : panel->findChildren<ValueLabel *>())
            values_.push_back({label, std::nullopt});
    }
}

int PanelOverlay::rows() const
{
    int bottom = 0;
    for (const QFrame *panel : panels_)
        bottom = std::max(bottom, panel->geometry().bottom() + 1);
    return int(std::ceil(bottom * window_->devicePixelRatioF()));
}

void PanelOverlay::attach(Presenter *presenter)
{
    presenter_ = presenter && presenter->overlay().bits ? presenter : nullptr;
    shown_.clear();
    changed_.clear();
    uncovered_.clear();
    stale_ = true;
    pixels_ = QImage();
    under_ = QImage();
    // A new value repaints nothing of Qt's when we draw it; Qt does not draw the labels
    // with the panels then either, and renders the panels under them, for where a label
    // leaves when it moves.
    for (const Value &value : values_) {
        value.label->syncText();
        value.label->setUpdatesEnabled(!presenter_);
        value.label->setAttribute(Qt::WA_OpaquePaintEvent, !presenter_);
    }
    if (!presenter_)
        return;
    ratio_ = window_->devicePixelRatioF();
    const Presenter::Pixels overlay = presenter_->overlay();
    pixels_ = QImage(overlay.bits, overlay.size.width(), overlay.size.height(),
                     overlay.bytesPerLine, QImage::Format_RGB32);
    pixels_.setDevicePixelRatio(ratio_);
    under_ = QImage(pixels_.size(), QImage::Format_RGB32);
    under_.fill(Qt::black);
    under_.setDevicePixelRatio(ratio_);
}

bool PanelOverlay::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // A column that grows or shrinks for a value moves its labels: those alone are
        // drawn again, not every panel, which would cost many frames' drawing.
        if (Value *value = valueOf(watched); value && !stale_) {
            value->pending = Pending::Place;
            break;
        }
        stale_ = true;
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        stale_ = true;
        break;
    default:
        break;
    }
    return false;
}

void PanelOverlay::renderPanels()
{
    presenter_->waitUntilWritable();
    uncovered_ = shown_;
    shown_.clear();
    for (QFrame *panel : panels_) {
        if (!panel->isVisibleTo(window_))
            continue;
        renderPanel(*panel, under_);
        shown_.push_back(deviceRect(panel->geometry(), ratio_));
        copyUnder(shown_.back());
    }
    changed_ = shown_;
    for (Value &value : values_) {
        value.at.reset();
        value.pending = Pending::Nothing;
        if (value.label->isVisibleTo(window_))
            drawWhole(value);
    }
    presenter_->setOverlays(shown_);
    stale_ = false;
}

void PanelOverlay::renderPanel(QFrame &panel, QImage &target) const
{
    // Qt renders no child whose updates are off: not the value labels, nor, as the window's
    // updates are off while a presenter shows it, the panel's captions, which come alone.
    panel.render(&target, panel.pos());
    for (QLabel *caption : panel.findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<ValueLabel *>(caption) && caption->isVisibleTo(window_))
            caption->render(&target, caption->mapTo(window_, QPoint(0, 0)), QRegion(),
                            QWidget::RenderFlags());
}

void PanelOverlay::drawWhole(Value &value)
{
    const QPoint at = value.label->mapTo(window_, QPoint(0, 0));
    value.at = QRect(at, value.label->size());
    // What the label will not draw straight, as on a scaled screen, Qt renders.
    if (!value.label->drawInto(pixels_, at))
        value.label->render(&pixels_, at);
    markChanged(deviceRect(*value.at, ratio_));
}

void PanelOverlay::drawPending()
{
    // First the panel again where moved labels were, as a label may move onto another's
    // old place.
    for (const Value &value : values_)
        if (value.pending == Pending::Place && value.at) {
            const QRect was = deviceRect(*value.at, ratio_);
            copyUnder(was);
            markChanged(was);
        }
    for (Value &value : values_) {
        const Pending pending = std::exchange(value.pending, Pending::Nothing);
        if (pending == Pending::Nothing || !value.at)
            continue;
        QRect changed;
        if (pending == Pending::Value &&
            value.label->redrawInto(pixels_, value.at->topLeft(), changed)) {
            if (!changed.isEmpty())
                markChanged(changed);
            continue;
        }
        drawWhole(value);
    }
}

PanelOverlay::Value *PanelOverlay::valueOf(const QObject *label)
{
    const auto which = std::find_if(values_.begin(), values_.end(),
                                    [&](const Value &value) { return value.label == label; });
    return which == values_.end() ? nullptr : &*which;
}

void PanelOverlay::labelChanged(ValueLabel &label)
{
    if (!presenter_ || stale_)
        return;
    if (Value *value = valueOf(&label))
        value->pending = std::max(value->pending, Pending::Value);
}

void PanelOverlay::copyUnder(const QRect &rect)
{
    const QRect inside = rect.intersected(pixels_.rect());
    if (inside.isEmpty())
        return;
    const std::size_t bytes = std::size_t(inside.width()) * 4;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::memcpy(pixels_.scanLine(y) + std::size_t(inside.left()) * 4,
                    under_.constScanLine(y) + std::size_t(inside.left()) * 4, bytes);
}

void PanelOverlay::markChanged(const QRect &rect)
{
    // One put a panel: its labels lie close together.
    for (QRect &known : changed_)
        for (const QRect &panel : shown_)
            if (panel.contains(known) && panel.contains(rect)) {
                known |= rect;
                return;
            }
    changed_.push_back(rect);
}

void PanelOverlay::present(std::span<const QRect> surfaceRects)
{
    // Values change inside a frame, once the server has read the last one's pixels.
    if (stale_)
        renderPanels();
    else
        drawPending();
    if (uncovered_.empty()) {
        presenter_->present(surfaceRects, changed_);
    } else {
        uncovered_.insert(uncovered_.end(), surfaceRects.begin(), surfaceRects.end());
        presenter_->present(uncovered_, changed_);
        uncovered_.clear();
    }
    changed_.clear();
}

QImage PanelOverlay::shown(const QImage &surface) const
{
    if (!presenter_)
        return surface;
    QImage shown = surface.copy();
    shown.setDevicePixelRatio(ratio_);
    for (QFrame *panel : panels_)
        if (panel->isVisibleTo(window_))
            renderPanel(*panel, shown);
    for (const Value &value : values_)
        if (value.label->isVisibleTo(window_))
            value.label->render(&shown, value.label->mapTo(window_, QPoint(0, 0)));
    return shown;
}

} // namespace caromba
