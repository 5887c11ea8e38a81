/*
 * Picks a picture's format from its file name and writes the image in that format, encoding it in
 * memory before the file is opened.
 */
#include "render/PictureFile.h"

#include "render/OutputFile.h"
#include "render/RenderError.h"
#include "render/RenderOptions.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace caromba
{

QByteArray pictureFormatFor(const std::string &name)
{
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept. A dot in a folder does not
    // count: "a.b/pic" is PNG, as is ".jpg", whose only dot leads.
    const std::string base = name.substr(name.rfind('/') + 1);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return "png";
    const QByteArray suffix = QByteArray::fromStdString(base.substr(dot + 1)).toLower();
    if (!QImageWriter::supportedImageFormats().contains(suffix))
        throw UsageError("--out: \"" + name + "\" names no picture format that can be written");
    return suffix;
}

void savePicture(const QImage &image, const std::string &name, const QByteArray &format)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        throw writeError("picture", name, writer.errorString());
    OutputFile file(name, "picture");
    file.write(encoded);
    file.commit();
}

} // namespace caromba
