/*
 * Checks the file dialog that a double click on the BMP1 or BMP2 edit opens: where it starts,
 * which files it lists, how it previews them and what it writes back. The split of a path into
 * directory and file name is tested alone on plain strings, the rest through the real dialog in a
 * scratch folder. Those tests arm whenModal before the double click, since the click returns only
 * after the dialog has closed, so the action has to accept or reject it. What the action sees is
 * copied into locals and compared afterwards.
 */
#include "setup_fixture.h"

#include "case_name.h"
#include "setup/OpenDialogStart.h"
#include "setup/PicturePreview.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

using namespace caromba;

namespace
{

struct StartCase {
    const char *what;
    const char *path, *directory, *fileName;
};

void PrintTo(const StartCase &c, std::ostream *out)
{
    *out << "path '" << c.path << "'";
}

class OpenDialogStartTest : public ::testing::TestWithParam<StartCase>
{
};

TEST_P(OpenDialogStartTest, StartsInTheDirectoryOfThePath)
{
    const OpenDialogStart start = openDialogStartFor(QString::fromUtf8(GetParam().path));
    // An empty and a null QString compare equal, so the cases with "" accept either.
    EXPECT_EQ(start.directory, QString::fromUtf8(GetParam().directory));
    EXPECT_EQ(start.fileName, QString::fromUtf8(GetParam().fileName));
}

// The split falls at the last slash: "pics/sky.bmp" gives "pics" and "sky.bmp", "/a/b/" gives
// "/a/b" and no name. The root keeps its slash, which tells "/sky.bmp" from the bare "sky.bmp"
// with its empty directory.
INSTANTIATE_TEST_SUITE_P(
    Paths, OpenDialogStartTest,
    ::testing::Values(StartCase{"an empty path gives neither", "", "", ""},
                      StartCase{"an absolute path", "/pics/sky.bmp", "/pics", "sky.bmp"},
                      StartCase{"a file in the root", "/sky.bmp", "/", "sky.bmp"},
                      StartCase{"a bare file name", "sky.bmp", "", "sky.bmp"},
                      StartCase{"a relative path", "pics/sky.bmp", "pics", "sky.bmp"},
                      StartCase{"a final slash names no file", "/a/b/", "/a/b", ""}),
    NamedByWhat());

// A picture directory with bitmaps in both letter cases and files of other kinds.
class BitmapDialogTest : public SetupTest
{
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        ASSERT_TRUE(pictures.isValid());
        // Opening for writing creates each file and leaves it empty. That is enough for the name
        // filters, and it makes moon.png a picture that cannot be decoded.
        for (const char *name : {"sky.bmp", "SEA.BMP", "Sun.Bmp", "moon.png", "notes.txt"}) {
            QFile file(pictures.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // The names the dialog lists under the current filter, once its model has loaded.
    static QStringList listed(QFileDialog &dialog)
    {
        auto *view = dialog.findChild<QAbstractItemView *>(QStringLiteral("listView"));
        QStringList names;
        // The dialog's model loads in the background, so this polls until the first round that
        // finds rows. After 200 rounds of 10 ms, about two seconds, it gives up and returns an
        // empty list.
        for (int tries = 0; tries < 200 && names.isEmpty(); ++tries) {
            idle(10);
            // Asked for again in each round, because a model index must not be kept while events
            // run that can change the model.
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                names << view->model()->index(row, 0, root).data().toString();
        }
        // Makes the result independent of the view's order. QString sorts by character code, so
        // capitals come first: "SEA.BMP", "Sun.Bmp", "sky.bmp".
        names.sort();
        return names;
    }

    // Made anew for each test and deleted with its contents when the fixture is destroyed.
    QTemporaryDir pictures;
};

TEST_F(BitmapDialogTest, DoubleClickBrowsesFromTheEditsPathForBitmapsOfAnyLetterCase)
{
    open();
    QLineEdit &bmp1 = control<QLineEdit>("BMP1");
    bmp1.setText(pictures.filePath(QStringLiteral("sky.bmp")));
    QString directory, fileName;
    QStringList filters, bitmaps;
    // The starting state is copied first, before listed() lets events run and before the name
    // field is overwritten with the file to choose.
    whenModal<QFileDialog>([&](QFileDialog &dialog) {
        directory = dialog.directory().absolutePath();
        fileName = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        filters = dialog.nameFilters();
        bitmaps = listed(dialog);
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("SEA.BMP"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseDClick(&bmp1, Qt::LeftButton);
    // Both sides go through absolutePath, so that they are compared in the same form.
    EXPECT_EQ(directory, QDir(pictures.path()).absolutePath());
    EXPECT_EQ(fileName, QStringLiteral("sky.bmp"));
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0], QStringLiteral("Bitmaps (*.BMP)"));
    EXPECT_EQ(bitmaps, (QStringList{"SEA.BMP", "Sun.Bmp", "sky.bmp"}));
    EXPECT_EQ(bmp1.text(), pictures.filePath(QStringLiteral("SEA.BMP")));
}

TEST_F(BitmapDialogTest, PicturesOfEveryReadableFormatAreOfferedAndPreviewed)
{
    // Real pictures in the formats of Qt's own readers and of its plugins, 400 x 200 (Qt
    // writes no GIF: that one is a fixture).
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (const char *name : {"photo.webp", "scan.tiff", "wide.png"})
        ASSERT_TRUE(wide.save(pictures.filePath(QString::fromLatin1(name)))) << name;
    ASSERT_TRUE(QFile::copy(QStringLiteral(CAROMBA_FIXTURES "/pictures/red-400x200.gif"),
                            pictures.filePath(QStringLiteral("anim.gif"))));
    open();
    // Only the folder of this path matters here: it makes the dialog start among the pictures.
    control<QLineEdit>("BMP1").setText(pictures.filePath(QStringLiteral("sky.bmp")));
    QStringList filters, pictured, shown;
    QList<QSize> thumbnails;
    whenModal<QFileDialog>([&](QFileDialog &dialog) {
        filters = dialog.nameFilters();
        // value(1) gives an empty string when there is no second filter, so a missing one shows up
        // as failed checks below and not as an index out of range.
        dialog.selectNameFilter(filters.value(1));
        pictured = listed(dialog);
        auto *preview = dialog.findChild<QLabel *>(QStringLiteral("picturePreview"));
        ASSERT_NE(preview, nullptr);
        shown << (preview->isVisible() ? "visible" : "hidden");
        // Picked in the list, as a user clicks through it.
        auto *view = dialog.findChild<QAbstractItemView *>(QStringLiteral("listView"));
        dialog.selectNameFilter(filters.value(1));
        // Called for its waiting alone: the rows must be loaded before they are searched by name.
        listed(dialog);
        for (const char *name : {"photo.webp", "scan.tiff", "anim.gif", "moon.png", "wide.png"}) {
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                const QModelIndex index = view->model()->index(row, 0, root);
                if (index.data().toString() == QString::fromLatin1(name))
                    view->setCurrentIndex(index);
            }
            // One size per name, in the order of the names. The fourth is that of the empty
            // moon.png, where the label holds no picture and the size is 0 x 0.
            thumbnails << preview->pixmap().size();
        }
        dialog.reject();
    });
    QTest::mouseDClick(&control("BMP1"), Qt::LeftButton);
    for (const char *pattern : {"*.BMP", "*.PNG", "*.JPG", "*.GIF", "*.WEBP", "*.TIFF", "*.TIF"})
        EXPECT_TRUE(filters.value(1).contains(QString::fromLatin1(pattern))) << pattern;
    EXPECT_EQ(pictured, (QStringList{"SEA.BMP", "Sun.Bmp", "anim.gif", "moon.png", "photo.webp",
                                     "scan.tiff", "sky.bmp", "wide.png"}));
    EXPECT_EQ(shown, QStringList{"visible"});
    // Scaled to the preview's side, the proportions kept; nothing for an empty file.
    const QSize thumbnail(PicturePreview::Side, PicturePreview::Side / 2);
    EXPECT_EQ(thumbnails, (QList<QSize>{thumbnail, thumbnail, thumbnail, QSize(0, 0), thumbnail}));
}

TEST_F(BitmapDialogTest, AnEmptyPathStartsInTheWorkingDirectoryAndCancelKeepsTheText)
{
    open();
    const QString before = QDir::currentPath();
    // The dialog has no path to start from, so the working directory is moved to a folder the test
    // can recognise.
    ASSERT_TRUE(QDir::setCurrent(pictures.path()));
    QString directory, fileName;
    whenModal<QFileDialog>([&](QFileDialog &dialog) {
        directory = dialog.directory().absolutePath();
        fileName = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        dialog.reject();
    });
    QTest::mouseDClick(&control("BMP2"), Qt::LeftButton);
    // Put back before the checks, because the working directory belongs to the whole process and
    // later tests would inherit it.
    QDir::setCurrent(before);
    EXPECT_EQ(directory, QDir(pictures.path()).absolutePath());
    EXPECT_EQ(fileName, QString());
    EXPECT_EQ(control<QLineEdit>("BMP2").text(), QString());
}

// One edit's dialog, then the other's: the second starts from its own edit's path alone,
// whatever the first showed or chose. A path here is relative to the pictures' folder;
// "other/" is a second folder, and an empty path starts in the working directory.
struct FollowCase {
    const char *what;
    const char *firstPath;
    bool firstChooses; // SEA.BMP, else cancelled
    const char *secondPath, *directory, *fileName;
};

void PrintTo(const FollowCase &c, std::ostream *out)
{
    *out << c.what;
}

// Takes its parameter through WithParamInterface, since TestWithParam would bring in a second
// ::testing::Test base beside the one from SetupTest.
class DialogAfterDialogTest : public BitmapDialogTest,
                              public ::testing::WithParamInterface<FollowCase>
{
protected:
    // An empty path stays empty. Passed on to filePath it would give the folder itself, and the
    // edit would no longer be empty.
    QString inPictures(const char *path) const
    {
        return *path ? pictures.filePath(QString::fromUtf8(path)) : QString();
    }
};

TEST_P(DialogAfterDialogTest, StartsFromItsOwnEditsPathAlone)
{
    const FollowCase &c = GetParam();
    // Only the folder is made, not the moon.bmp that two of the cases name in it: the dialog is
    // expected to accept an offered name without such a file.
    ASSERT_TRUE(QDir(pictures.path()).mkpath(QStringLiteral("other")));
    // A third folder, neither the pictures nor "other", so that a start in the working directory
    // cannot be mistaken for the folder the first dialog was left in.
    QTemporaryDir working;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    open();
    QLineEdit &bmp1 = control<QLineEdit>("BMP1");
    QLineEdit &bmp2 = control<QLineEdit>("BMP2");
    // Both edits are filled before the first dialog opens, so its outcome is the only thing that
    // changes between the two.
    bmp1.setText(inPictures(c.firstPath));
    bmp2.setText(inPictures(c.secondPath));
    whenModal<QFileDialog>([&](QFileDialog &dialog) {
        if (!c.firstChooses)
            return dialog.reject();
        listed(dialog);
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("SEA.BMP"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseDClick(&bmp1, Qt::LeftButton);
    const QString firstResult = bmp1.text();

    QString directory, fileName;
    bool acceptedByEnter = true;
    whenModal<QFileDialog>([&](QFileDialog &dialog) {
        directory = dialog.directory().absolutePath();
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        fileName = name->text();
        // Enter takes what the name field offers; with no name it only stays in the folder.
        QTest::keyClick(name, Qt::Key_Return);
        // An accepted dialog has hidden itself by the time the key click returns. One that is
        // still open has to be rejected here, or the double click below would not come back.
        acceptedByEnter = !dialog.isVisible();
        if (dialog.isVisible())
            dialog.reject();
    });
    QTest::mouseDClick(&bmp2, Qt::LeftButton);
    QDir::setCurrent(before);

    // Built from the path of the scratch folder and not from the current directory, which has been
    // put back by now. "other" becomes the folder of that name among the pictures.
    const QString expectedDirectory = *c.directory ? QDir(inPictures(c.directory)).absolutePath()
                                                   : QDir(working.path()).absolutePath();
    EXPECT_EQ(directory, expectedDirectory);
    EXPECT_EQ(fileName, QString::fromUtf8(c.fileName));
    EXPECT_EQ(firstResult, c.firstChooses ? pictures.filePath(QStringLiteral("SEA.BMP"))
                                          : inPictures(c.firstPath));
    // Enter took the offered name, or none at all: never the first dialog's file.
    const QString offered = QString::fromUtf8(c.fileName);
    EXPECT_EQ(acceptedByEnter, !offered.isEmpty());
    // With "moon.bmp" offered the edit ends up with the full path in "other"; with no name the
    // dialog was rejected and the edit stays empty.
    EXPECT_EQ(bmp2.text(),
              offered.isEmpty() ? QString() : QDir(expectedDirectory).filePath(offered));
}

// Two kinds of second path, empty and in another folder, each after a cancelled and after an
// accepted first dialog.
INSTANTIATE_TEST_SUITE_P(
    Edits, DialogAfterDialogTest,
    ::testing::Values(FollowCase{"an empty edit after a cancelled dialog", "sky.bmp", false, "", "",
                                 ""},
                      FollowCase{"an empty edit after a chosen file", "sky.bmp", true, "", "", ""},
                      FollowCase{"a path in another folder after a cancelled dialog", "sky.bmp",
                                 false, "other/moon.bmp", "other", "moon.bmp"},
                      FollowCase{"a path in another folder after a chosen file", "sky.bmp", true,
                                 "other/moon.bmp", "other", "moon.bmp"}),
    NamedByWhat());

} // namespace
