#pragma once

#include <vector>

class QFrame;
class QLabel;

namespace caromba
{

class ValueLabel;

// A progress panel whose values are never cut. Its value labels stand in columns at their
// design places, right-aligned, after a column of headers. A value wider than its column
// widens the column to the left, into the free space after the headers or after the column
// before it, keeping a small gap; when that is not enough the panel widens, and the columns
// after it move along.
// Every value that fits keeps the design.
class ProgressPanel
{
public:
    // The panel, its headers and its value labels column by column, left to right, all at
    // their design places.
    ProgressPanel(QFrame &panel, const std::vector<QLabel *> &headers,
                  std::vector<std::vector<ValueLabel *>> columns);

    // Lays the columns out for the texts they show; true when the panel's width changed.
    bool fit();

private:
    struct Column {
        std::vector<ValueLabel *> labels;
        int left;
        int width;
        int widest = -1; // of the texts the column was last laid out for
    };

    QFrame *panel_;
    int headerRight_;
    int designWidth_;
    std::vector<Column> columns_;
};

} // namespace caromba
