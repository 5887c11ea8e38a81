#include "raster/PictureChoice.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>

using namespace caromba;

namespace
{

// A picture whose width tells it apart.
void writePicture(const QTemporaryDir &dir, const char *name, int width)
{
    QImage image(width, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath(QString::fromLatin1(name)), "PNG"));
}

void writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What a user's picture folder may hold beside pictures: notes, a file that only looks
// like a picture, an empty one, a broken bitmap, a folder, a pipe, a link to nowhere.
void writeJunk(const QTemporaryDir &dir)
{
    writeFile(dir, "notes.txt", "not a picture\n");
    writeFile(dir, "fake.png", "\x89PNG\r\n\x1a\n and then nothing");
    writeFile(dir, "empty.jpg", "");
    QFile::copy(QStringLiteral(CAROMBA_FIXTURES "/bmp/truncated.bmp"),
                dir.filePath(QStringLiteral("broken.bmp")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("thumbnails")));
    writePicture(dir, "thumbnails/in-a-subfolder.png", 9);
    ASSERT_EQ(::mkfifo(dir.filePath(QStringLiteral("pipe.png")).toLocal8Bit().constData(), 0600),
              0);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.png")),
                            dir.filePath(QStringLiteral("dangling.png"))));
}

// Among junk, the one picture is taken whatever the choice, without waiting on the pipe.
TEST(PictureChoiceTest, AFolderGivesItsOnePictureAmongJunk)
{
    QTemporaryDir dir;
    writeJunk(dir);
    writePicture(dir, "photo.png", 5);
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        PictureChoice choice(seed);
        EXPECT_EQ(loadPicture(dir.path().toStdString(), choice).width(), 5) << seed;
        EXPECT_EQ(loadPicture(dir.path().toStdString() + "/", choice).width(), 5) << seed;
    }
}

// A seed gives the same picture every time; over seeds, each picture is taken.
TEST(PictureChoiceTest, ASeedChoosesTheSamePictureAndEachIsChosen)
{
    QTemporaryDir dir;
    writeJunk(dir);
    for (const auto &[name, width] : {std::pair{"a.png", 1}, {"b.png", 2}, {"c.png", 3}})
        writePicture(dir, name, width);
    std::set<int> chosen;
    for (std::uint64_t seed = 0; seed < 64; ++seed) {
        PictureChoice once(seed);
        PictureChoice again(seed);
        const int width = loadPicture(dir.path().toStdString(), once).width();
        EXPECT_EQ(loadPicture(dir.path().toStdString(), again).width(), width);
        chosen.insert(width);
    }
    EXPECT_EQ(chosen, (std::set<int>{1, 2, 3}));
    PictureChoice unseeded(std::nullopt);
    EXPECT_GE(loadPicture(dir.path().toStdString(), unseeded).width(), 1);
}

// A folder without a picture is one that cannot be opened as a picture, and says why.
TEST(PictureChoiceTest, AFolderWithoutAPictureSaysSo)
{
    QTemporaryDir empty;
    QTemporaryDir junk;
    writeJunk(junk);
    for (const QTemporaryDir *dir : {&empty, &junk}) {
        PictureChoice choice(1);
        const std::string path = dir->path().toStdString();
        try {
            loadPicture(path, choice);
            ADD_FAILURE() << path << " gave a picture";
        } catch (const NoPictureInFolder &error) {
            EXPECT_EQ(std::string(error.what()), "no picture Qt can read in " + path);
        }
    }
    EXPECT_TRUE((std::is_base_of_v<BitmapOpenError, NoPictureInFolder>));
}

// A file, or a path that is nothing, is what loadBitmapFile makes of it.
TEST(PictureChoiceTest, AFileIsLoadedAsItIs)
{
    PictureChoice choice(1);
    EXPECT_EQ(loadPicture(CAROMBA_FIXTURES "/bmp/rgb24.bmp", choice).width(), 13);
    EXPECT_THROW(loadPicture("", choice), BitmapOpenError);
    EXPECT_THROW(loadPicture("/no/such/folder/", choice), BitmapOpenError);
    EXPECT_THROW(loadPicture(CAROMBA_FIXTURES "/bmp/notabitmap.bmp", choice), BitmapReadError);
}

} // namespace
