#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace caromba
{

// Runs the file-open dialog of a bitmap edit (OpenDialog1) over parent: Qt's own file
// dialog with a picture preview, starting from the edit's path and from nothing else. The
// full path of the chosen file, or none when the user cancels. It writes no file.
std::optional<QString> runOpenDialog(QWidget &parent, const QString &path);

} // namespace caromba
