#include "setup/OpenDialog.h"

#include "setup/OpenDialogStart.h"
#include "setup/PicturePreview.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>

namespace caromba
{

namespace
{
// A Qt file dialog stores its history, the last folder it showed and its view in Qt's own
// settings file of the user's (QtProject.conf) whenever one is destroyed, and reads them
// back when one is made. The program keeps nothing but CONTROL.INI, so Qt's settings of
// the user are placed under a folder that can never be made, /dev/null being a device:
// they are neither read nor written.
void keepQtSettingsOff()
{
    [[maybe_unused]] static const bool off = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("/dev/null"));
        return true;
    }();
}
} // namespace

std::optional<QString> runOpenDialog(QWidget &parent, const QString &path)
{
    keepQtSettingsOff();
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
