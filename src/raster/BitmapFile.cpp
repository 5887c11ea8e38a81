#include "raster/BitmapFile.h"

#include "core/FileDescriptor.h"

#include <QFile>
#include <QImageReader>
#include <QString>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace caromba
{

namespace
{

// The widest pixel that Qt's readers produce: 16 bits a channel with alpha.
constexpr std::int64_t MaxReaderPixelBytes = 8;

[[noreturn]] void cannotOpen(const std::string &fileName, const std::string &why)
{
    throw BitmapOpenError("Cannot open the picture \"" + fileName + "\": " + why);
}

[[noreturn]] void cannotRead(const std::string &fileName, const std::string &why)
{
    throw BitmapReadError("Cannot read the picture \"" + fileName + "\": " + why);
}

std::uint32_t le(const QByteArray &bytes, int at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + i]);
    return value;
}

std::string sizeText(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

void checkSize(const std::string &fileName, std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        cannotRead(fileName, "the picture has no pixels (" + sizeText(width, height) + ")");
    if (width * height > MaxBitmapPixels)
        cannotRead(fileName, "the picture is too large (" + sizeText(width, height) + ")");
}

// The checks a Windows bitmap needs beyond Qt's reader, which takes a file that ends
// early as a picture with undefined rows: the size from the header, and for the
// uncompressed kinds that the pixel rows are all there.
void checkWindowsBitmap(const std::string &fileName, const QByteArray &head, std::int64_t fileSize)
{
    if (head.size() < 18)
        cannotRead(fileName, "the file ends before the picture does");
    const std::uint32_t headerSize = le(head, 14, 4);
    std::int64_t width, height;
    std::uint32_t bits, compression = 0;
    if (headerSize == 12 && head.size() >= 26) {
        width = le(head, 18, 2);
        height = le(head, 20, 2);
        bits = le(head, 24, 2);
    } else if (headerSize >= 16 && headerSize <= 124 && head.size() >= 14 + 16) {
        width = std::int32_t(le(head, 18, 4));
        height = std::int32_t(le(head, 22, 4));
        bits = le(head, 28, 2);
        if (headerSize >= 20 && head.size() >= 34)
            compression = le(head, 30, 4);
    } else {
        cannotRead(fileName, "its bitmap header is damaged");
    }
    checkSize(fileName, width, height < 0 ? -height : height);
    constexpr std::uint32_t rgb = 0, bitfields = 3, alphaBitfields = 6;
    if (compression != rgb && compression != bitfields && compression != alphaBitfields)
        return;
    const std::int64_t stride = (width * bits + 31) / 32 * 4;
    const std::int64_t end =
        std::int64_t(le(head, 10, 4)) + stride * (height < 0 ? -height : height);
    if (end > fileSize)
        cannotRead(fileName, "the file ends before the picture does");
}

} // namespace

Bitmap loadBitmapFile(const std::string &fileName)
{
    if (fileName.empty())
        cannotOpen(fileName, "no file name is given");
    // Not blocking, so that a named pipe in the place of a picture cannot hang the saver.
    FileDescriptor fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        cannotOpen(fileName, std::strerror(errno));
    struct stat info {
    };
    if (::fstat(fd.get(), &info) != 0)
        cannotOpen(fileName, std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        cannotOpen(fileName, std::strerror(EISDIR));
    if (!S_ISREG(info.st_mode))
        cannotRead(fileName, "it is not a regular file");
    if (info.st_size == 0)
        cannotRead(fileName, "the file is empty");

    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        cannotOpen(fileName, file.errorString().toStdString());
    fd.release();

    const QByteArray head = file.peek(14 + 124);
    if (head.startsWith("BM"))
        checkWindowsBitmap(fileName, head, info.st_size);

    QImageReader reader(&file);
    // Photos from phones and cameras are stored sideways with an EXIF orientation, which
    // every viewer applies.
    reader.setAutoTransform(true);
    // Qt's own limit, 128 MB by default, refused pictures well within our cap; it is set to
    // what the cap allows at the widest pixels a reader makes, so that the cap decides.
    reader.setAllocationLimit(static_cast<int>(MaxBitmapPixels * MaxReaderPixelBytes >> 20));
    const QSize size = reader.size();
    if (size.isValid())
        checkSize(fileName, size.width(), size.height());
    // A run-length encoded bitmap may end, or skip ahead, before it has drawn every pixel,
    // and Qt's reader leaves those pixels as the memory happened to be. It reads into a
    // picture of its own size and format as it is given, so one cleared first leaves them
    // at colour index 0 (black where there is no palette), the same on every run.
    QImage image;
    if (head.startsWith("BM") && size.isValid()) {
        image = QImage(size, reader.imageFormat());
        image.fill(0);
    }
    if (!reader.read(&image)) {
        if (reader.error() == QImageReader::UnsupportedFormatError)
            cannotRead(fileName, "the file holds no picture in a known format");
        cannotRead(fileName, "the picture is damaged (" + reader.errorString().toStdString() + ")");
    }
    checkSize(fileName, image.width(), image.height());
    Bitmap bitmap(image);
    if (bitmap.isEmpty())
        cannotRead(fileName, "there is not enough memory for it");
    return bitmap;
}

} // namespace caromba
