/*
 * Runs loadBitmapFile over fixture files and over files made on the spot, and checks both its
 * results and its two kinds of error. Good files are compared pixel by pixel with a reference
 * image where the format is lossless, and by size or within a tolerance where it is not.
 * BitmapOpenError is expected for a path that cannot be opened as a file, BitmapReadError for one
 * that holds no usable picture, with a message that names the file and the reason. Tables of
 * parameters feed the two large groups, so a new fixture needs just one more entry.
 */
#include "raster/BitmapFile.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace caromba;

namespace
{

// CAROMBA_FIXTURES has to be a string literal, because the two parts are joined at compile time.
const std::string Fixtures = CAROMBA_FIXTURES "/bmp/";

// Heap memory comes filled with 0x05 (glibc fills it with the perturb byte inverted), a
// colour index of the fixtures, so that a pixel a decoder leaves as the memory was shows
// in a colour of the picture instead of passing as index 0.
const int PerturbedHeap = mallopt(M_PERTURB, 0xFA);

// One fixture and the picture it has to decode to.
struct Kind {
    const char *file;
    const char *reference; // the same pixels as a PPM, read by another decoder
};

// Empty, as it exists only to hand the parameter to the test body.
class BitmapKindTest : public ::testing::TestWithParam<Kind>
{
};

TEST_P(BitmapKindTest, LoadsPixelExact)
{
    const Kind kind = GetParam();
    const Bitmap bitmap = loadBitmapFile(Fixtures + kind.file);
    // Converted to the format the loader returns, so that the pixel values compare directly.
    const QImage reference = QImage(QString::fromStdString(Fixtures + kind.reference))
                                 .convertToFormat(QImage::Format_RGB32);
    // A missing reference gives a null image instead of an error, so it is ruled out before its
    // size and pixels are used.
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(bitmap.image().format(), QImage::Format_RGB32);
    ASSERT_EQ(bitmap.image().size(), reference.size());
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            ASSERT_EQ(bitmap.image().pixel(x, y), reference.pixel(x, y)) << x << "," << y;
}

// Files that differ only in how they store a picture share one reference: p4, p8, rle4 and rle8
// all have to give the pixels of p16.ppm. The 555 and 565 files have a reference of their own,
// rgb5.ppm.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BitmapKindTest,
    ::testing::Values(
        Kind{"b1.bmp", "p2.ppm"}, Kind{"p4.bmp", "p16.ppm"}, Kind{"p8.bmp", "p16.ppm"},
        Kind{"rle4.bmp", "p16.ppm"}, Kind{"rle8.bmp", "p16.ppm"}, Kind{"rgb555.bmp", "rgb5.ppm"},
        Kind{"rgb565.bmp", "rgb5.ppm"}, Kind{"rgb24.bmp", "rgb.ppm"}, Kind{"rgb32.bmp", "rgb.ppm"},
        Kind{"topdown24.bmp", "rgb.ppm"}, Kind{"os2_24.bmp", "rgb.ppm"},
        Kind{"os2_4.bmp", "p16.ppm"}, Kind{"os2v2_24.bmp", "rgb.ppm"},
        Kind{"im_v3_24.bmp", "rgb.ppm"}, Kind{"im_v5_24.bmp", "rgb.ppm"},
        Kind{"im_os2_24.bmp", "rgb.ppm"}, Kind{"im_os2_4.bmp", "p16.ppm"},
        Kind{"im_rle8.bmp", "p16.ppm"}, Kind{"rgb.png", "rgb.ppm"},
        // pixels that the runs leave undrawn are colour index 0
        Kind{"rle8_ends_early.bmp", "rle8_ends_early.ppm"}, Kind{"rle4_gaps.bmp", "rle4_gaps.ppm"}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores and have to be unique, so the
        // name stops at the first dot: "rle4_gaps.bmp" becomes "rle4_gaps". Two fixtures that
        // differ only in their extension would clash.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(BitmapFileTest, JpegLoads)
{
    // JPEG is lossy and decoders may differ slightly, so only the size is checked.
    const Bitmap bitmap = loadBitmapFile(Fixtures + "rgb.jpg");
    EXPECT_EQ(bitmap.width(), 13);
    EXPECT_EQ(bitmap.height(), 7);
}

// A phone's photo is stored sideways with an EXIF orientation: it loads turned upright, as
// every viewer shows it. The fixture holds the pixels of rgb.jpg with orientation 6.
TEST(BitmapFileTest, AnExifOrientationIsApplied)
{
    // Orientation 6 means a quarter turn clockwise, so 13 x 7 becomes 7 x 13. The turned pixel (0,
    // 0) comes from the stored (0, 6), the bottom left corner, and the turned (6, 0) from the
    // stored (0, 0).
    const Bitmap stored = loadBitmapFile(Fixtures + "rgb.jpg");
    const Bitmap turned = loadBitmapFile(CAROMBA_FIXTURES "/pictures/rotated.jpg");
    ASSERT_EQ(turned.width(), 7);
    ASSERT_EQ(turned.height(), 13);
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x)
            ASSERT_EQ(turned.image().pixel(x, y), stored.image().pixel(y, stored.height() - 1 - x))
                << x << "," << y;
}

// Pictures within our cap load whatever Qt's reader would allow by itself; beyond the cap
// our own error says why. Made here, as they are too big to keep.
TEST(BitmapFileTest, LargePicturesLoadUpToTheCap)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QSize size;
        QImage::Format format;
        const char *type;
    } pictures[] = {
        {"photo.jpg", QSize(8000, 6000), QImage::Format_RGB888, "JPEG"},
        {"scan.png", QSize(5800, 5800), QImage::Format_RGB888, "PNG"},
        {"beyond.png", QSize(8193, 8192), QImage::Format_Mono, "PNG"},
    };
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.name);
        const QString path = dir.filePath(QString::fromLatin1(p.name));
        {
            // The block ends the picture's life before the file is loaded, so that the source and
            // the decoded copy are not in memory together; the photo alone takes 144 million
            // bytes.
            QImage picture(p.size, p.format);
            picture.fill(QColor(200, 100, 40));
            ASSERT_TRUE(picture.save(path, p.type, 50));
        }
        const std::string file = path.toStdString();
        // Widened before multiplying, so that the product cannot overflow an int. The last picture
        // has 8193 * 8192 = 67117056 pixels; being one bit deep, it still takes only about 8 MB to
        // make.
        if (std::int64_t(p.size.width()) * p.size.height() > MaxBitmapPixels) {
            try {
                loadBitmapFile(file);
                // Unlike FAIL, this does not leave the test, so the loop can go on.
                ADD_FAILURE() << "no error";
            } catch (const BitmapReadError &error) {
                EXPECT_NE(std::string(error.what()).find("too large (8193 x 8192 pixels)"),
                          std::string::npos)
                    << error.what();
            }
            continue;
        }
        const Bitmap bitmap = loadBitmapFile(file);
        ASSERT_EQ(bitmap.image().size(), p.size);
        // The far corner shows that decoding reached the end of the picture. The tolerance of 8 is
        // for the JPEG, whose colours shift a little when saved at quality 50.
        const QColor last = bitmap.image().pixelColor(p.size.width() - 1, p.size.height() - 1);
        EXPECT_NEAR(last.red(), 200, 8);
        EXPECT_NEAR(last.green(), 100, 8);
        EXPECT_NEAR(last.blue(), 40, 8);
    }
}

// One damaged fixture and a part of the message that has to explain it.
struct Broken {
    const char *file;
    const char *reason;
};

class BrokenBitmapTest : public ::testing::TestWithParam<Broken>
{
};

TEST_P(BrokenBitmapTest, IsAReadErrorNamingTheFileAndWhy)
{
    const std::string path = Fixtures + GetParam().file;
    try {
        loadBitmapFile(path);
        FAIL() << "no error";
    } catch (const BitmapReadError &error) {
        const std::string text = error.what();
        // The path has to appear in full and in quotes, as a user would need it to find the file.
        EXPECT_NE(text.find("\"" + path + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
    }
}

// The sizes in the messages are those the headers claim. 100000 x 100000 is ten thousand million
// pixels, more than 32 bits can count, so the product has to be formed in a wider type to be
// refused.
INSTANTIATE_TEST_SUITE_P(Files, BrokenBitmapTest,
                         ::testing::Values(Broken{"truncated.bmp", "ends before the picture does"},
                                           Broken{"rle8_truncated.bmp", "damaged"},
                                           Broken{"badheader.bmp", "header is damaged"},
                                           Broken{"huge.bmp", "too large (100000 x 100000 pixels)"},
                                           Broken{"zerowidth.bmp", "no pixels (0 x 7 pixels)"},
                                           Broken{"notabitmap.bmp", "no picture in a known format"},
                                           Broken{"empty.bmp", "the file is empty"}),
                         [](const auto &info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(BitmapFileTest, SpecialFilesAreReadErrorsWithoutWaiting)
{
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("pipe.bmp").toStdString();
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here. A
    // loader that simply opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(loadBitmapFile(fifo), BitmapReadError);
    EXPECT_THROW(loadBitmapFile("/dev/null"), BitmapReadError);
}

TEST(BitmapFileTest, FilesThatCannotBeOpenedAreOpenErrors)
{
    QTemporaryDir dir;
    // Among these are a directory, which exists but is no file, and a name of 5000 characters,
    // which is longer than Linux accepts.
    for (const std::string &path :
         {std::string(), dir.filePath("missing.bmp").toStdString(), dir.path().toStdString(),
          dir.filePath("no/such/folder.bmp").toStdString(), std::string(5000, 'x')})
        EXPECT_THROW(loadBitmapFile(path), BitmapOpenError) << path;
}

TEST(BitmapFileTest, AFileWeMayNotReadIsAnOpenError)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "access rights do not bind the super-user";
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked.bmp");
    // The copy is a valid bitmap, so only the missing access rights can make the load fail. The
    // directory can still remove it afterwards, since that depends on the directory's rights.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixtures + "rgb24.bmp"), locked));
    ASSERT_EQ(::chmod(locked.toLocal8Bit().constData(), 0), 0);
    EXPECT_THROW(loadBitmapFile(locked.toStdString()), BitmapOpenError);
}

} // namespace
