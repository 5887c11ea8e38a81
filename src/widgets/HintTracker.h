#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QPoint;
class QWidget;

namespace caromba
{

// The hint processing of the old class library. A control's hint is its "hint" property:
// an optional short part, a bar, and the long part (without a bar both are the whole
// text). Each time the event loop is about to wait, the tracker takes the control under
// the pointer and makes the long part of the first non-empty hint on the way out through
// its parents the current hint, calling the hint handler when that changes. The short
// part, where it is not empty, is the control's tooltip.
class HintTracker : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    // One handler slot; an empty handler clears it.
    void SetOnHint(Handler handler) { onHint_ = std::move(handler); }

    // The long part of the hint under the pointer, or the empty text.
    const QString &Hint() const { return hint_; }

    // Looks under the pointer now, as the event loop does when it is about to wait.
    void update();

    static QString ShortHint(const QString &hint);
    static QString LongHint(const QString &hint);

    // The control whose hint counts for the widget under the pointer, or nullptr. A
    // disabled widget gives way to its parent, except a label, which has no window of its
    // own; a window that a modal one blocks has no hints.
    static QWidget *hintControl(QWidget *underPointer);

    // The control whose hint counts at a point on the screen, or nullptr.
    static QWidget *hintControlAt(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend HintTracker &Hints();
    HintTracker();

    Handler onHint_;
    QString hint_;
};

inline constexpr char HintProperty[] = "hint";

// The one hint tracker; QApplication must exist before the first call.
HintTracker &Hints();

} // namespace caromba
