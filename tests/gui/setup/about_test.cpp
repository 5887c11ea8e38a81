/*
 * Opens the about box from the setup dialog twice and closes it once with Enter and once with the
 * space bar. The action given to whenModal has to be in place before the click on AboutButton,
 * because it runs inside the box's modal loop; it copies what the box shows into locals and then
 * presses the key. The checks on those locals follow once the click has returned.
 */
#include "setup_fixture.h"

#include "setup/TAboutForm.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>

using namespace caromba;

namespace
{

TEST_F(SetupTest, AboutShowsAFreshBoxEachTimeClosedByEnterOrTheSpaceBar)
{
    open();
    type(spin("Gravity"), QStringLiteral("3"));
    // The typed 3 must stay in the dialog alone: this copy shows later that the box left the
    // global record as it was.
    const SaverSettingsRecord settings = SaverSettings;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        QString title, name, tip, pictureTip, status;
        int lines = 0;
        bool memoLocked = false;
        QSize picture;
        whenModal<TAboutForm>([&](TAboutForm &about) {
            EXPECT_EQ(AboutForm, &about);
            title = about.windowTitle();
            name = about.findChild<QLabel *>(QStringLiteral("ProgramName"))->text();
            auto *memo = about.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
            lines = memo->document()->blockCount();
            memoLocked = !memo->isEnabled() && memo->isReadOnly();
            picture = about.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().size();
            auto *button = about.findChild<QPushButton *>(QStringLiteral("Button1"));
            EXPECT_EQ(about.focusWidget(), button);
            // Sending the help event directly brings up the tip without waiting for the hover
            // delay.
            QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
            QCoreApplication::sendEvent(button, &help);
            tip = QToolTip::text();
            auto *image = about.findChild<QLabel *>(QStringLiteral("Image1"));
            QHelpEvent onPicture(QEvent::ToolTip, QPoint(4, 4), image->mapToGlobal(QPoint(4, 4)));
            QCoreApplication::sendEvent(image, &onPicture);
            pictureTip = QToolTip::text();
            // The status has to be read while the box is still open, after the event loop has had
            // time to notice the pointer.
            QCursor::setPos(button->mapToGlobal(QPoint(4, 4)));
            idle();
            status = control<QLabel>("Panel1").text();
            QTest::keyClick(about.focusWidget(), key);
        });
        // Fills the panel with a hint first, so that the empty status read inside the box means it
        // was cleared and not that it was never set.
        QCursor::setPos(spin("Gravity").mapToGlobal(QPoint(4, 4)));
        idle();
        ASSERT_EQ(control<QLabel>("Panel1").text(), QStringLiteral("Makes the balls fall down..."));
        QTest::mouseClick(&control("AboutButton"), Qt::LeftButton);

        EXPECT_EQ(title, QStringLiteral("About Caromba"));
        EXPECT_EQ(name, QStringLiteral("Caromba 1.1"));
        EXPECT_EQ(lines, 17);
        EXPECT_TRUE(memoLocked);
        EXPECT_EQ(picture, QSize(128, 40));
        EXPECT_EQ(tip, QStringLiteral("Wow, a spacebar! Now, where is that OK button?"));
        EXPECT_EQ(pictureTip, QStringLiteral("Well, what can I say? First try in PainBrush..."));
        EXPECT_EQ(status, QString());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(spin("Gravity").text(), QStringLiteral("3"));
    EXPECT_EQ(SaverSettings, settings);
}

} // namespace
