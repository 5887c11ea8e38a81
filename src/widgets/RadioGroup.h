#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace caromba
{

// A group box of radio buttons, one for each item, laid out in one column as the old
// control did. ItemIndex is the selected item, -1 for none; setting it clamps into
// -1..count-1. Only the selected button (the first when none is) is a Tab stop.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)
public:
    explicit RadioGroup(QWidget *parent = nullptr);

    QStringList Items() const;
    void setItems(const QStringList &items);

    int ItemIndex() const;
    void setItemIndex(int index);

    const QList<QRadioButton *> &Buttons() const { return buttons_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void arrange();
    void updateTabStops();

    QButtonGroup *group_;
    QList<QRadioButton *> buttons_;
};

} // namespace caromba
