#include "raster/BitmapFile.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace caromba;

namespace
{

const std::string Fixtures = CAROMBA_FIXTURES "/bmp/";

struct Kind {
    const char *file;
    const char *reference; // the same pixels as a PPM, read by another decoder
};

class BitmapKindTest : public ::testing::TestWithParam<Kind>
{
};

TEST_P(BitmapKindTest, LoadsPixelExact)
{
    const Kind kind = GetParam();
    const Bitmap bitmap = LoadBitmapFile(Fixtures + kind.file);
    const QImage reference = QImage(QString::fromStdString(Fixtures + kind.reference))
                                 .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(bitmap.image().format(), QImage::Format_RGB32);
    ASSERT_EQ(bitmap.image().size(), reference.size());
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            ASSERT_EQ(bitmap.image().pixel(x, y), reference.pixel(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BitmapKindTest,
    ::testing::Values(Kind{"b1.bmp", "p2.ppm"}, Kind{"p4.bmp", "p16.ppm"},
                      Kind{"p8.bmp", "p16.ppm"}, Kind{"rle4.bmp", "p16.ppm"},
                      Kind{"rle8.bmp", "p16.ppm"}, Kind{"rgb555.bmp", "rgb5.ppm"},
                      Kind{"rgb565.bmp", "rgb5.ppm"}, Kind{"rgb24.bmp", "rgb.ppm"},
                      Kind{"rgb32.bmp", "rgb.ppm"}, Kind{"topdown24.bmp", "rgb.ppm"},
                      Kind{"os2_24.bmp", "rgb.ppm"}, Kind{"os2_4.bmp", "p16.ppm"},
                      Kind{"os2v2_24.bmp", "rgb.ppm"}, Kind{"im_v3_24.bmp", "rgb.ppm"},
                      Kind{"im_v5_24.bmp", "rgb.ppm"}, Kind{"im_os2_24.bmp", "rgb.ppm"},
                      Kind{"im_os2_4.bmp", "p16.ppm"}, Kind{"im_rle8.bmp", "p16.ppm"},
                      Kind{"rgb.png", "rgb.ppm"}),
    [](const auto &info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(BitmapFileTest, JpegLoads)
{
    const Bitmap bitmap = LoadBitmapFile(Fixtures + "rgb.jpg");
    EXPECT_EQ(bitmap.width(), 13);
    EXPECT_EQ(bitmap.height(), 7);
}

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
        LoadBitmapFile(path);
        FAIL() << "no error";
    } catch (const BitmapReadError &error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("\"" + path + "\""), std::string::npos) << text;
        EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
    }
}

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
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(LoadBitmapFile(fifo), BitmapReadError);
    EXPECT_THROW(LoadBitmapFile("/dev/null"), BitmapReadError);
}

TEST(BitmapFileTest, FilesThatCannotBeOpenedAreOpenErrors)
{
    QTemporaryDir dir;
    for (const std::string &path :
         {std::string(), dir.filePath("missing.bmp").toStdString(), dir.path().toStdString(),
          dir.filePath("no/such/folder.bmp").toStdString(), std::string(5000, 'x')})
        EXPECT_THROW(LoadBitmapFile(path), BitmapOpenError) << path;
}

TEST(BitmapFileTest, AFileWeMayNotReadIsAnOpenError)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "access rights do not bind the super-user";
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked.bmp");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixtures + "rgb24.bmp"), locked));
    ASSERT_EQ(::chmod(locked.toLocal8Bit().constData(), 0), 0);
    EXPECT_THROW(LoadBitmapFile(locked.toStdString()), BitmapOpenError);
}

} // namespace
