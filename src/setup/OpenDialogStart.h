#pragma once

#include <QString>
#include <QStringList>

namespace caromba
{

// Where the file-open dialog of a bitmap edit starts: the directory of the edit's path
// (everything up to the last "/", without that "/" unless it is the root; empty when the
// path names no directory) and the file name to fill in.
struct OpenDialogStart {
    QString directory;
    QString fileName;

    bool operator==(const OpenDialogStart &) const = default;
};

OpenDialogStart openDialogStartFor(const QString &path);

// The dialog's filters: "Bitmaps" for *.BMP first, then every picture format that Qt's
// image readers (its plugins included) read, which the saver reads too. The dialog
// matches them without regard to letter case.
QStringList bitmapFilters();

} // namespace caromba
