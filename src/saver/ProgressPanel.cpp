#include "saver/ProgressPanel.h"

#include "saver/ValueLabel.h"

#include <QFrame>
#include <algorithm>

namespace caromba
{

namespace
{
// What a grown column keeps clear of the text before it, so that the two do not read as one.
constexpr int gap = 3;
} // namespace

ProgressPanel::ProgressPanel(QFrame &panel, const std::vector<QLabel *> &headers,
                             std::vector<std::vector<ValueLabel *>> columns)
    : panel_(&panel), headerRight_(0), designWidth_(panel.width())
{
    for (const QLabel *header : headers)
        headerRight_ = std::max(headerRight_, header->x() + header->width());
    for (std::vector<ValueLabel *> &labels : columns) {
        const QRect design = labels.front()->geometry();
        columns_.push_back({std::move(labels), design.x(), design.width()});
    }
}

bool ProgressPanel::fit()
{
    // The layout follows the widest text of each column alone.
    bool same = true;
    for (Column &column : columns_) {
        int widest = 0;
        for (const ValueLabel *label : column.labels)
            widest = std::max(widest, label->textWidth());
        same = same && widest == column.widest;
        column.widest = widest;
    }
    if (same)
        return false;
    int freeFrom = headerRight_ + gap; // where a column may begin
    int shift = 0;                     // how far the panel has grown so far
    for (const Column &column : columns_) {
        const int width = std::max(column.width, column.widest);
        const int right = std::max(column.left + column.width + shift, freeFrom + width);
        for (ValueLabel *label : column.labels) {
            const QRect place(right - width, label->y(), width, label->height());
            if (label->geometry() != place)
                label->setGeometry(place);
        }
        shift = right - (column.left + column.width);
        freeFrom = right + gap;
    }
    const int width = designWidth_ + shift;
    if (width == panel_->width())
        return false;
    panel_->resize(width, panel_->height());
    return true;
}

} // namespace caromba
