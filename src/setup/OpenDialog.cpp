#include "setup/OpenDialog.h"

#include "setup/OpenDialogStart.h"
#include "setup/PicturePreview.h"

#include <QDir>
#include <QFileDialog>

namespace caromba
{

std::optional<QString> runOpenDialog(QWidget &parent, const QString &path)
{
    // Made anew each time: a dialog used before would offer the file chosen there, also
    // for an empty edit.
    QFileDialog dialog(&parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    PicturePreview::attachTo(dialog);
    dialog.setNameFilters(bitmapFilters());
    const OpenDialogStart start = openDialogStartFor(path);
    dialog.setDirectory(start.directory.isEmpty() ? QDir::currentPath() : start.directory);
    dialog.selectFile(start.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.front();
}

} // namespace caromba
