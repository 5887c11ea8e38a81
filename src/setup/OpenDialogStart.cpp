/*
 * Splits a bitmap path into folder and file name, and builds the dialog's name filters from the
 * formats Qt reports.
 */
#include "setup/OpenDialogStart.h"

#include <QImageReader>

namespace caromba
{

OpenDialogStart openDialogStartFor(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {QString(), path};
    // "/a.bmp" gives "/" and "a.bmp"; "/pics/a.bmp" gives "/pics" and "a.bmp".
    return {slash == 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

QStringList bitmapFilters()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toUpper();
    patterns.removeDuplicates();
    return {QStringLiteral("Bitmaps (*.BMP)"),
            QStringLiteral("Pictures (%1)").arg(patterns.join(u' '))};
}

} // namespace caromba
