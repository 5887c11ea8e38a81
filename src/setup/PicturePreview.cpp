#include "setup/PicturePreview.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>

namespace caromba
{

PicturePreview::PicturePreview(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("picturePreview"));
    setFixedSize(Side, Side);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
}

PicturePreview *PicturePreview::attachTo(QFileDialog &dialog)
{
    auto *preview = new PicturePreview(&dialog);
    // Qt's own dialog lays itself out on a grid: the preview takes a column of its own.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::showPicture);
    return preview;
}

void PicturePreview::showPicture(const QString &path)
{
    clear();
    if (!QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Decoded at thumbnail size where the format allows it, so that big photos stay quick.
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > Side || full.height() > Side))
        reader.setScaledSize(full.scaled(Side, Side, Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull())
        return;
    setPixmap(QPixmap::fromImage(
        picture.width() > Side || picture.height() > Side
            ? picture.scaled(Side, Side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : picture));
}

} // namespace caromba
