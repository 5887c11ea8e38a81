#pragma once

#include <QFont>
#include <QString>

namespace caromba
{

// A font by its character height in pixels, as the old forms gave their fonts.
inline QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace caromba
