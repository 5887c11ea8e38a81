#pragma once

#include <QLineEdit>

class QToolButton;

namespace caromba
{

// A number control: an edit with two small arrow buttons, keeping the old control's rules
// where Qt's spin box differs. Value is the integer in the text (a text that is no integer
// reads as MinValue); setting Value clamps into MinValue..MaxValue unless the two are equal;
// setting a bound alone touches neither text nor value; losing the focus clamps; the arrows
// and the Up and Down keys step by 1. Change fires whenever the text changes, by typing or
// by the program, and never for an unchanged text.
class SpinEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(int typedLimit READ typedLimit WRITE setTypedLimit)
public:
    explicit SpinEdit(QWidget *parent = nullptr);

    int MinValue() const { return minValue_; }
    void setMinValue(int value) { minValue_ = value; }
    int MaxValue() const { return maxValue_; }
    void setMaxValue(int value) { maxValue_ = value; }

    int Value() const;
    void setValue(int value);

    // The value brought into the bounds as setting it would bring it.
    int CheckValue(int value) const;

    // The value brought into low..high, the low bound first, as the old control did: with
    // crossed bounds a value at or above the low bound ends at the high one.
    static int clamp(int value, int low, int high);

    // At most this many characters can be typed or pasted (0: no limit). Unlike
    // QLineEdit::maxLength it never cuts a text that the program sets.
    int typedLimit() const { return typedLimit_; }
    void setTypedLimit(int limit) { typedLimit_ = limit; }

    // The background colour, enabled or not.
    QColor Color() const;
    void setColor(const QColor &colour);

    void UpClick();
    void DownClick();

    QToolButton *UpButton() const { return up_; }
    QToolButton *DownButton() const { return down_; }

Q_SIGNALS:
    void Change();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TypedLimitValidator;
    void textChangedTo(const QString &text);
    bool acceptsTyped(const QString &text) const;

    int minValue_ = 0;
    int maxValue_ = 0;
    int typedLimit_ = 0;
    QString lastText_;
    bool settingText_ = false;
    QToolButton *up_;
    QToolButton *down_;
};

} // namespace caromba
