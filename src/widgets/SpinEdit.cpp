/*
 * Edits an integer as text, with two arrow buttons inside the right edge. The text is the only
 * store of the value: Value parses it on each call and setValue writes it. Typed characters pass
 * keyPressEvent first and then the validator, which limits length only. The range is applied by
 * setValue and when focus leaves, so a number out of range can stand while the user is typing.
 * Each real change of text ends in textChangedTo, which emits Change.
 */
#include "widgets/SpinEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>
#include <QValidator>
#include <limits>

namespace caromba
{

// Refuses a user's edit that would make the text longer than the typed limit and longer
// than it was; texts the program sets pass. It covers typing, pasting, dropping and the
// context menu alike.
class TypedLimitValidator : public QValidator
{
public:
    explicit TypedLimitValidator(SpinEdit &edit) : QValidator(&edit), edit_(edit) {}

    State validate(QString &input, int &) const override
    {
        const int limit = edit_.typedLimit_;
        // With limit 3, typing a fourth digit after "123" is refused. If the program has set
        // "12345", deleting down to "1234" passes, because lastText_ still holds the longer text
        // while the edit is validated.
        if (edit_.settingText_ || limit <= 0 || input.size() <= limit ||
            input.size() <= edit_.lastText_.size())
            return Acceptable;
        return Invalid;
    }

private:
    SpinEdit &edit_;
};

namespace
{
// Used both for the text margin and for placing the buttons, so that text does not run under them.
constexpr int ArrowWidth = 15;

QToolButton *makeArrow(QWidget *parent, Qt::ArrowType arrow)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    // Otherwise the buttons would inherit the line edit's text cursor.
    button->setCursor(Qt::ArrowCursor);
    return button;
}
} // namespace

SpinEdit::SpinEdit(QWidget *parent)
    : QLineEdit(parent), up_(makeArrow(this, Qt::UpArrow)), down_(makeArrow(this, Qt::DownArrow))
{
    setValidator(new TypedLimitValidator(*this));
    setTextMargins(0, 0, ArrowWidth, 0);
    connect(this, &QLineEdit::textChanged, this, &SpinEdit::textChangedTo);
    connect(up_, &QToolButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        UpClick();
    });
    connect(down_, &QToolButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        DownClick();
    });
}

int SpinEdit::Value() const
{
    bool ok = false;
    const int value = text().toInt(&ok);
    // Empty text, a lone "-" or a number too large for int counts as minValue_.
    return ok ? value : minValue_;
}

int SpinEdit::CheckValue(int value) const
{
    // Equal bounds mean no range: with both 0, 500 stays 500; with 1 and 10 it becomes 10.
    return maxValue_ == minValue_ ? value : clamp(value, minValue_, maxValue_);
}

int SpinEdit::clamp(int value, int low, int high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

void SpinEdit::setValue(int value)
{
    const QString text = QString::number(CheckValue(value));
    // Compares texts, not numbers: setting 7 over "007" still rewrites it as "7".
    if (text == this->text())
        return;
    // While this is set the validator lets text through that is longer than the typed limit.
    settingText_ = true;
    setText(text);
    settingText_ = false;
}

QColor SpinEdit::Color() const
{
    return palette().color(QPalette::Base);
}

void SpinEdit::setColor(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

void SpinEdit::UpClick()
{
    const int value = Value();
    // Stepping stops at the largest int, since adding one there would overflow.
    setValue(value == std::numeric_limits<int>::max() ? value : value + 1);
}

void SpinEdit::DownClick()
{
    const int value = Value();
    setValue(value == std::numeric_limits<int>::min() ? value : value - 1);
}

void SpinEdit::textChangedTo(const QString &text)
{
    // Qt also reports a refused edit that left the text as it was.
    if (text == lastText_)
        return;
    // Updated before Change is emitted, so that a handler that sets the text again is compared
    // with the current one.
    lastText_ = text;
    Q_EMIT Change();
}

bool SpinEdit::acceptsTyped(const QString &text) const
{
    if (text.size() != 1)
        return false;
    const QChar c = text.front();
    if (c == u'\r' || c == u'\n')
        return false;
    // Codes below 32 and 127 are control characters such as Backspace and Delete, which must reach
    // the line edit to work.
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || text == locale().decimalPoint() ||
           c.unicode() < 32 || c.unicode() == 127;
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        UpClick();
        return;
    case Qt::Key_Down:
        DownClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Left to the dialog, whose default button it presses.
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    // With Ctrl held a key is a control key (copy, paste, select all), never a character.
    const QString text = event->text();
    const bool control = event->modifiers() & Qt::ControlModifier;
    // Keys without text, such as Left or Home, go on to the line edit.
    if (!control && !text.isEmpty() && !acceptsTyped(text)) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const int value = Value();
    // With a range of 1 to 10, "50" becomes "10" here. Text that is no number reads as minValue_,
    // which needs no correction, so it stays as typed.
    if (CheckValue(value) != value)
        setValue(value);
}

void SpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int inner = height() - 4;
    const int upHeight = inner / 2;
    up_->setGeometry(width() - 2 - ArrowWidth, 2, ArrowWidth, upHeight);
    // The lower button takes the odd pixel: at height 25 the inner 21 split into 10 and 11.
    down_->setGeometry(width() - 2 - ArrowWidth, 2 + upHeight, ArrowWidth, inner - upHeight);
}

} // namespace caromba
