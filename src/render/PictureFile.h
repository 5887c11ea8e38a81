#pragma once

#include <QByteArray>
#include <string>

class QImage;

namespace caromba
{

// The image format that a picture file's name asks for: the one its suffix names (".png",
// ".jpg", ".bmp" ...), PNG for a name without one. A suffix that names no format we can
// write is a UsageError, so that no file holds another format than its name says.
QByteArray pictureFormatFor(const std::string &name);

// Writes the picture to the file, all of it or nothing, in the given format.
void savePicture(const QImage &image, const std::string &name, const QByteArray &format);

} // namespace caromba
