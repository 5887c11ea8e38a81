/*
 * Keeps a column of radio buttons in step with a list of item texts. The button group holds the
 * selection, and each button's id in it is its index in buttons_, so no separate index is stored.
 * Replacing the items, resizing and a font change lay the rows out again; replacing the items and
 * a toggled button also renew the Tab stops.
 */
#include "widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QRadioButton>

namespace caromba
{

RadioGroup::RadioGroup(QWidget *parent) : QGroupBox(parent), group_(new QButtonGroup(this))
{
    connect(group_, &QButtonGroup::idToggled, this, [this] { updateTabStops(); });
}

QStringList RadioGroup::Items() const
{
    QStringList items;
    for (const QRadioButton *button : buttons_)
        items << button->text();
    return items;
}

void RadioGroup::setItems(const QStringList &items)
{
    // Deleting a button also takes it out of the group, so the selection is lost with the old
    // items and ItemIndex becomes -1.
    qDeleteAll(buttons_);
    buttons_.clear();
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        group_->addButton(button, static_cast<int>(i));
        buttons_ << button;
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
    }
    arrange();
    updateTabStops();
}

int RadioGroup::ItemIndex() const
{
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // With no items last is -1, so whatever index is given ends up as -1 and no button is
    // accessed.
    const int last = static_cast<int>(buttons_.size()) - 1;
    if (index > last)
        index = last;
    if (index < -1)
        index = -1;
    if (index >= 0) {
        buttons_[index]->setChecked(true);
        return;
    }
    // An exclusive group never lets its last checked button go by itself.
    group_->setExclusive(false);
    for (QRadioButton *button : buttons_)
        button->setChecked(false);
    group_->setExclusive(true);
    updateTabStops();
}

void RadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    arrange();
}

void RadioGroup::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        arrange();
}

void RadioGroup::arrange()
{
    // The old control's rule: the rows share the height below the caption evenly, the
    // remainder split above and below.
    const int count = static_cast<int>(buttons_.size());
    if (count == 0)
        return;
    const int fontHeight = QFontMetrics(font()).height();
    const int available = height() - fontHeight - 5;
    const int rowHeight = available > 0 ? available / count : 0;
    // With height 101, font height 16 and three items, 80 pixels are available: rows are 26 high,
    // the remainder is 2, and the tops lie at 18, 44 and 70.
    const int top = fontHeight + 1 + (available > 0 ? available % count : 0) / 2;
    for (int i = 0; i < count; ++i)
        buttons_[i]->setGeometry(8, top + i * rowHeight, width() - 10, rowHeight);
}

void RadioGroup::updateTabStops()
{
    const int selected = ItemIndex();
    for (qsizetype i = 0; i < buttons_.size(); ++i) {
        // With nothing selected the first button takes the Tab stop, so the keyboard can still
        // enter the group.
        const bool stop = selected >= 0 ? i == selected : i == 0;
        buttons_[i]->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

} // namespace caromba
