/*
 * Sets up a push button's picture and role from its kind, or its picture from a glyph bitmap. Both
 * ways set the button's one icon, so the later call decides what shows. The Esc shortcut is made
 * once and asks for the current kind each time it fires.
 */
#include "widgets/BitButton.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QShortcut>
#include <QStyle>
#include <algorithm>

namespace caromba
{

BitButton::BitButton(QWidget *parent) : QPushButton(parent)
{
    setIconSize(QSize(16, 16));
}

void BitButton::setKind(Kind kind)
{
    kind_ = kind;
    // Passing the comparison also takes the default role away when the kind changes from Ok to
    // another.
    setDefault(kind == Ok);
    switch (kind) {
    case Ok:
        setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
        break;
    case Cancel:
        setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
        setText(tr("Cancel"));
        if (!escape_) {
            escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
            escape_->setContext(Qt::WindowShortcut);
            connect(escape_, &QShortcut::activated, this, [this] {
                if (kind_ == Cancel && isEnabled() && isVisible())
                    click();
            });
        }
        break;
    case Help:
        setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
        break;
    case Custom:
        break;
    }
}

void BitButton::setGlyph(const QString &path)
{
    glyph_ = path;
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // A file that cannot be loaded leaves no icon, and the return keeps a zero side out of the
    // division below.
    if (image.isNull()) {
        setIcon(QIcon());
        return;
    }
    const int side = std::min(image.width(), image.height());
    // A 32x16 bitmap has side 16 and count 2, so its second square becomes the disabled picture.
    const int count = std::min(image.width() / side, 4);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    auto part = [&](int index) {
        QImage square = image.copy(index * side, 0, side, side);
        for (int y = 0; y < side; ++y) {
            auto *row = reinterpret_cast<QRgb *>(square.scanLine(y));
            for (int x = 0; x < side; ++x) {
                if (row[x] == transparent)
                    row[x] = 0;
            }
        }
        return QPixmap::fromImage(square);
    };
    QIcon icon;
    icon.addPixmap(part(0), QIcon::Normal);
    if (count >= 2)
        icon.addPixmap(part(1), QIcon::Disabled);
    setIcon(icon);
    setIconSize(QSize(side, side));
}

} // namespace caromba
