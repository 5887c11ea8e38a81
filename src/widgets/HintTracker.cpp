/*
 * Finds the hint that belongs to the widget under the pointer and publishes its two parts
 * separately. The long part is refreshed when the event loop is about to block and goes to the
 * handler on a change. The short part is looked up when Qt sends a tooltip event, which an
 * application-wide event filter catches. Both paths choose the control through hintControl.
 */
#include "widgets/HintTracker.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QWidget>

namespace caromba
{

HintTracker &Hints()
{
    static HintTracker *tracker = new HintTracker; // lives until the process ends
    return *tracker;
}

HintTracker::HintTracker()
{
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &HintTracker::update);
    qApp->installEventFilter(this);
}

QString HintTracker::ShortHint(const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    // "Open|Opens a file" gives "Open" here and "Opens a file" in LongHint.
    return bar < 0 ? hint : hint.left(bar);
}

QString HintTracker::LongHint(const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QWidget *HintTracker::hintControl(QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (QWidget *modal = QApplication::activeModalWidget();
        modal && widget->window() != modal && !modal->isAncestorOf(widget))
        return nullptr;
    // Climbs past disabled widgets first, stopping at a label or a window; the search for a hint
    // starts from there.
    while (widget && !widget->isEnabled() && !qobject_cast<QLabel *>(widget) && !widget->isWindow())
        widget = widget->parentWidget();
    for (; widget; widget = widget->parentWidget()) {
        // The whole property is tested, so "Open|" ends the search although its long part is
        // empty.
        if (!widget->property(HintProperty).toString().isEmpty())
            return widget;
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

QWidget *HintTracker::hintControlAt(const QPoint &globalPos)
{
    return hintControl(QApplication::widgetAt(globalPos));
}

void HintTracker::update()
{
    const QWidget *control = hintControlAt(QCursor::pos());
    const QString hint = control ? LongHint(control->property(HintProperty).toString()) : QString();
    if (hint == hint_)
        return;
    // Stored before the handler runs, so that the handler reads the new text from Hint().
    hint_ = hint;
    if (onHint_) {
        Handler handler = onHint_; // the handler may replace itself
        handler();
    }
}

bool HintTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const QWidget *control = hintControl(widget);
    if (!control)
        return false; // Qt's own tooltips, as in the file dialog
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString tip = ShortHint(control->property(HintProperty).toString());
    // A hint such as "|Opens a file" has no short part: an older tooltip is hidden and none
    // replaces it.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, widget);
    }
    // Stops the event here, so that Qt does not handle the tooltip a second time.
    return true;
}

} // namespace caromba
