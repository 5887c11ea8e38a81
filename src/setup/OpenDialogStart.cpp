#include "setup/OpenDialogStart.h"

namespace caromba
{

OpenDialogStart OpenDialogStartFor(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {QString(), path};
    return {slash == 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

QStringList BitmapFilters()
{
    return {QStringLiteral("Bitmaps (*.BMP)"),
            QStringLiteral("Pictures (*.BMP *.PNG *.JPG *.JPEG)")};
}

} // namespace caromba
