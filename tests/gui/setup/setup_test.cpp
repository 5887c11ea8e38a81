/*
 * Drives the setup dialog as a user does and compares the places where a value can be: the text of
 * a control, the global SaverSettings and the bytes of CONTROL.INI. A test that needs stored
 * values writes the file before open(), which brings the dialog up with them, then types or clicks
 * and reads the results. Numbers are held within bounds, and a ball's position bounds follow from
 * its size and the screen. Where the saver or a message box is to appear, whenModal is armed
 * before the click, which returns only when that window has closed.
 */
#include "setup_fixture.h"

#include "case_name.h"
#include "saver/TScrn.h"
#include "system/EventTypes.h"
#include "widgets/BitButton.h"
#include "widgets/RadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>
#include <cstdint>
#include <filesystem>

using namespace caromba;

namespace
{

// Object names of the number controls that the Random1 check box locks and greys as a group; the
// list below does the same for Random2.
const char *const Ball1Controls[] = {"Size1", "Mass1", "xPos1", "yPos1", "xVel1", "yVel1"};
const char *const Ball2Controls[] = {"Size2", "Mass2", "xPos2", "yPos2", "xVel2", "yVel2"};

// Asked from the palette at each call, so the tests hold under any colour scheme. Locked controls
// are expected in the Button colour, editable ones in Base.
QColor systemColour(QPalette::ColorRole role)
{
    return QApplication::palette().color(role);
}

// One number control with the value it starts with and the bounds it has at that moment.
struct Shown {
    const char *name;
    int value;
    int min, max;
};

TEST_F(SetupTest, AFreshStartShowsTheDefaultsWithBothBallsRandomizedAndGreyedOut)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Caromba Setup"));
    EXPECT_EQ(dialog->size(), QSize(441, 353));
    // The position bounds run from 25 * size + 1 to the screen's extent less 25 * size. Ball 1
    // with size 2 on 640x480 gets 51 to 590 across and 51 to 430 down; ball 2 with size 1 gets 26
    // to 615 and 26 to 455.
    const Shown shown[] = {
        {"Size1", 2, 1, 4},      {"Mass1", 8, 1, 9999},  {"xPos1", 51, 51, 590},
        {"yPos1", 51, 51, 430},  {"xVel1", 0, -10, 10},  {"yVel1", 0, -10, 10},
        {"Size2", 1, 1, 4},      {"Mass2", 1, 1, 9999},  {"xPos2", 500, 26, 615},
        {"yPos2", 325, 26, 455}, {"xVel2", -5, -10, 10}, {"yVel2", -4, -10, 10},
        {"Gravity", 0, 0, 10},   {"Friction", 0, 0, 10},
    };
    for (const Shown &s : shown) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(spin(s.name).text(), QString::number(s.value));
        EXPECT_EQ(spin(s.name).MinValue(), s.min);
        EXPECT_EQ(spin(s.name).MaxValue(), s.max);
    }
    EXPECT_TRUE(control<QCheckBox>("Random1").isChecked());
    EXPECT_TRUE(control<QCheckBox>("Random2").isChecked());
    for (const char *name : Ball1Controls) {
        EXPECT_FALSE(spin(name).isEnabled()) << name;
        EXPECT_EQ(spin(name).Color(), systemColour(QPalette::Button)) << name;
    }
    for (const char *name : Ball2Controls) {
        EXPECT_FALSE(spin(name).isEnabled()) << name;
        EXPECT_EQ(spin(name).Color(), systemColour(QPalette::Button)) << name;
    }
    EXPECT_TRUE(spin("Gravity").isEnabled());
    EXPECT_FALSE(control<QCheckBox>("Progress").isChecked());
    EXPECT_EQ(control<RadioGroup>("Mode").ItemIndex(), 0);
    EXPECT_EQ(control<QLineEdit>("BMP1").text(), QString());
    EXPECT_EQ(control<QLabel>("Panel1").text(), QString());
}

// The keys in the file and the names of the controls differ for positions and velocities: VelX1 is
// shown in xVel1, PosY2 in yPos2.
struct LoadedCase {
    const char *what;
    const char *ini, *control, *shown;
};

void PrintTo(const LoadedCase &c, std::ostream *out)
{
    *out << c.control << " shows " << c.shown;
}

class LoadedValueTest : public SetupTest, public ::testing::WithParamInterface<LoadedCase>
{
};

TEST_P(LoadedValueTest, IsShownClampedIntoTheBoundsItsControlHasWhenFilled)
{
    // The case supplies only the lines below the section header, one or more of them.
    writeIni(QByteArray("[Screen Saver.Velkins' Caromba]\n") + GetParam().ini);
    open();
    EXPECT_EQ(spin(GetParam().control).text(), QString::fromLatin1(GetParam().shown));
}

// The last case traced: size 3 on a height of 480 gives an upper bound of 480 - 75 = 405, so the
// loaded 479 is shown as 405.
INSTANTIATE_TEST_SUITE_P(
    Values, LoadedValueTest,
    ::testing::Values(
        LoadedCase{"Size1 too high", "Size1=9", "Size1", "4"},
        LoadedCase{"Size2 too low", "Size2=-3", "Size2", "1"},
        LoadedCase{"Mass1 too low", "Mass1=0", "Mass1", "1"},
        LoadedCase{"Mass2 too high", "Mass2=20000", "Mass2", "9999"},
        LoadedCase{"VelX1 too low", "VelX1=-50", "xVel1", "-10"},
        LoadedCase{"VelY2 too high", "VelY2=11", "yVel2", "10"},
        LoadedCase{"Gravity too high", "Gravity=99", "Gravity", "10"},
        LoadedCase{"Friction too low", "Friction=-1", "Friction", "0"},
        // a size other than 1 sets the position bounds before the positions
        LoadedCase{"PosX1 below the bounds of size 2", "Size1=2\nPosX1=5", "xPos1", "51"},
        LoadedCase{"PosY2 above the bounds of size 3", "Size2=3\nPosY2=479", "yPos2", "405"}),
    NamedByWhat());

TEST_F(SetupTest, ALoadedModeAboveTheItemsSelectsTheLastAndBelowThemNoneWhichStoresMinusOne)
{
    writeIni("[Screen Saver.Velkins' Caromba]\nMode=7\n");
    open();
    // The group has four items, so 3 is the last one and the loaded 7 is brought down to it.
    EXPECT_EQ(control<RadioGroup>("Mode").ItemIndex(), 3);
    dialog.reset();
    writeIni("[Screen Saver.Velkins' Caromba]\nMode=-2\n");
    // The record is global and outlives the first dialog, so it goes back to the defaults before
    // the second load.
    SaverSettings = SaverSettingsRecord{};
    open();
    EXPECT_EQ(control<RadioGroup>("Mode").ItemIndex(), -1);
    QTest::mouseClick(&control("OKButton"), Qt::LeftButton);
    // The line breaks on both sides make this match a whole line; without them "Mode=-1" would
    // also be found at the start of "Mode=-10".
    EXPECT_TRUE(readIni().contains("\nMode=-1\n"));
}

TEST_F(SetupTest, TheSizeMovesThePositionBoundsAndClampsThePositions)
{
    // Rand1=0 leaves ball 1's controls enabled, so that they can be typed into.
    writeIni("[Screen Saver.Velkins' Caromba]\nRand1=0\nPosY1=430\n");
    open();
    SpinEdit &yPos1 = spin("yPos1");
    ASSERT_EQ(yPos1.text(), QStringLiteral("430"));
    type(spin("Size1"), QStringLiteral("4"));
    // Size 4 lowers the upper bound to 480 - 100 = 380 and takes the 430 down with it.
    EXPECT_EQ(yPos1.text(), QStringLiteral("380"));
    EXPECT_EQ(yPos1.MinValue(), 101);
    EXPECT_EQ(yPos1.MaxValue(), 380);
    EXPECT_EQ(spin("xPos1").MaxValue(), 540);
    type(spin("Size1"), QStringLiteral("2"));
    EXPECT_EQ(yPos1.MinValue(), 51);
    EXPECT_EQ(yPos1.MaxValue(), 430);
    // Going back to size 2 widens the bounds again, but the clamped position does not return to
    // 430.
    EXPECT_EQ(yPos1.text(), QStringLiteral("380"));
}

TEST_F(SetupTest, ALoadedSizeOfOneLeavesALoadedPositionOutsideItsBoundsUntilFocusLeavesIt)
{
    // Rand2=0 matters here: a disabled control cannot take the focus, and it is the loss of focus
    // that clamps the text.
    writeIni("[Screen Saver.Velkins' Caromba]\nRand2=0\nSize2=1\nPosX2=5\nPosY2=470\n");
    open();
    SpinEdit &xPos2 = spin("xPos2");
    EXPECT_EQ(xPos2.text(), QStringLiteral("5"));
    EXPECT_EQ(spin("yPos2").text(), QStringLiteral("470"));
    EXPECT_EQ(xPos2.MinValue(), 26);
    EXPECT_EQ(xPos2.MaxValue(), 615);
    xPos2.setFocus();
    // Moves the focus away from xPos2, which raises its 5 to the low bound, and puts it on yPos2,
    // whose 470 is lowered to 455 when the focus leaves it in turn.
    spin("yPos2").setFocus();
    EXPECT_EQ(xPos2.text(), QStringLiteral("26"));
    spin("Mass2").setFocus();
    EXPECT_EQ(spin("yPos2").text(), QStringLiteral("455"));
}

TEST_F(SetupTest, ATinyScreenCrossesThePositionBoundsAndStillStoresValues)
{
    // Has to come before open(), so that the bounds are worked out for this size. TearDown takes
    // the override away again.
    setScreenSize(QSize(40, 30));
    writeIni("[Screen Saver.Velkins' Caromba]\nRand1=0\n");
    open();
    EXPECT_EQ(spin("xPos1").MinValue(), 51);
    // 40 - 25 * 2 = -10, which lies below the low bound of 51.
    EXPECT_EQ(spin("xPos1").MaxValue(), -10);
    type(spin("Size1"), QStringLiteral("4"));
    EXPECT_EQ(spin("yPos1").text(), QStringLiteral("101")); // below the low bound: raised
    // Crossed bounds take a value at or above the low bound to the high one, as leaving
    // the control would.
    QTest::mouseClick(&control("OKButton"), Qt::LeftButton);
    // With size 4 on a height of 30 the bounds are 101 and 30 - 100 = -70. The 101 on show is at
    // the low bound and is therefore stored as -70.
    EXPECT_TRUE(readIni().contains("\nPosY1=-70\n"));
}

TEST_F(SetupTest, ALongPathIsStoredCutTo255BytesOnACharacterBoundary)
{
    open();
    // 200 one-byte characters and 60 that take two bytes each in UTF-8, 320 bytes together. After
    // the first 200 there is room for 55 more, an odd number, so the limit falls in the middle of
    // a character.
    const QString path = QStringLiteral("/") + QString(199, u'a') + QString(60, QChar(0xE9));
    control<QLineEdit>("BMP1").setText(path);
    QTest::mouseClick(&control("OKButton"), Qt::LeftButton);
    EXPECT_EQ(SaverSettings.BMP1.size(), 254u); // 200 bytes, then 27 two-byte characters
    EXPECT_EQ(QString::fromStdString(SaverSettings.BMP1), path.left(227));
}

TEST_F(SetupTest, RandomizeLocksAndGreysABallsControlsWithTheirValuesKept)
{
    open();
    QCheckBox &random1 = control<QCheckBox>("Random1");
    QTest::mouseClick(&random1, Qt::LeftButton);
    ASSERT_FALSE(random1.isChecked());
    for (const char *name : Ball1Controls) {
        EXPECT_TRUE(spin(name).isEnabled()) << name;
        EXPECT_EQ(spin(name).Color(), systemColour(QPalette::Base)) << name;
        EXPECT_FALSE(spin("Size2").isEnabled()); // the other ball stays as it was
    }
    // The default mass, kept both when the controls are unlocked and when they are locked again.
    EXPECT_EQ(spin("Mass1").text(), QStringLiteral("8"));
    random1.setChecked(true); // the program's change runs the handler too
    for (const char *name : Ball1Controls) {
        EXPECT_FALSE(spin(name).isEnabled()) << name;
        EXPECT_EQ(spin(name).Color(), systemColour(QPalette::Button)) << name;
    }
    EXPECT_EQ(spin("Mass1").text(), QStringLiteral("8"));
}

TEST_F(SetupTest, TabVisitsTheEnabledControlsInOrder)
{
    // Ball 1 is unlocked while ball 2 stays randomized, so the walk passes through the numbers of
    // the first and skips those of the second. Mode=2 selects the third button, "Spotty", and Tab
    // stops at the selected button of the group only.
    writeIni("[Screen Saver.Velkins' Caromba]\nRand1=0\nMode=2\n");
    open();
    control("BMP1").setFocus();
    QStringList visited;
    // 18 steps make one full round: the walk starts on BMP1 and the last step comes back to it.
    for (int i = 0; i < 18; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        auto *item = qobject_cast<QRadioButton *>(focus);
        // Radio buttons are recorded by their caption, other controls by object name.
        visited << (item ? item->text() : focus->objectName());
    }
    EXPECT_EQ(visited,
              (QStringList{"BMP2", "Random1", "Size1", "Mass1", "xPos1", "yPos1", "xVel1", "yVel1",
                           "Progress", "Gravity", "Friction", "Spotty", "Random2", "OKButton",
                           "CancelButton", "TestButton", "AboutButton", "BMP1"}));
}

TEST_F(SetupTest, AnEmptiedMassStoresItsLowBound)
{
    writeIni("[Screen Saver.Velkins' Caromba]\nRand1=0\nMass1=50\n");
    open();
    // An empty text makes type() select the old number and press Backspace, which leaves the field
    // blank.
    type(spin("Mass1"), QString());
    ASSERT_EQ(spin("Mass1").text(), QString());
    QTest::mouseClick(&control("OKButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(readIni().contains("\nMass1=1\n"));
}

TEST_F(SetupTest, EnterWhileANumberIsTypedStoresItWithinItsBounds)
{
    writeIni("[Screen Saver.Velkins' Caromba]\nRand1=0\n");
    open();
    type(spin("xPos1"), QStringLiteral("9999"));
    // Enter stores the values while the focus is still in the field, so the clamping cannot wait
    // for the focus to leave. The upper bound for size 2 is 640 - 50 = 590.
    QTest::keyClick(&spin("xPos1"), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(SaverSettings.PosX1, 590);
    EXPECT_TRUE(readIni().contains("\nPosX1=590\n"));
}

// What is stored never rests on a number the dialog then clamped: the positions lie within
// the bounds of the size that is stored, however the size was typed or loaded.
struct StoredCase {
    const char *what;
    const char *ini;
    const char *typedInto; // nullptr: nothing typed
    const char *typed;
    bool enter; // OK by Enter in the control typed into, else by the mouse
    // 1 or 2: chooses the fields of the record to compare and the digit in the keys of the file.
    int ball;
    // What both SaverSettings and the file must hold after OK.
    std::int16_t size, posX, posY;
};

class StoredValueTest : public SetupTest, public ::testing::WithParamInterface<StoredCase>
{
};

// The loaded size of 0 traced: it is raised to 1, which bounds x to 26..615, so 30000 is stored as
// 615. The case gives no PosY1, and the default of 51 already lies within 26..455.
TEST_P(StoredValueTest, PositionsLieWithinTheBoundsOfTheStoredSize)
{
    const StoredCase &c = GetParam();
    writeIni(QByteArray("[Screen Saver.Velkins' Caromba]\n") + c.ini);
    open();
    if (c.typedInto)
        type(spin(c.typedInto), QString::fromLatin1(c.typed));
    // A case may set enter only together with typedInto, because the key goes to that control.
    if (c.enter)
        QTest::keyClick(&spin(c.typedInto), Qt::Key_Return);
    else
        QTest::mouseClick(&control("OKButton"), Qt::LeftButton);
    ASSERT_FALSE(dialog->isVisible());
    const SaverSettingsRecord &s = SaverSettings;
    EXPECT_EQ(c.ball == 1 ? s.Size1 : s.Size2, c.size);
    EXPECT_EQ(c.ball == 1 ? s.PosX1 : s.PosX2, c.posX);
    EXPECT_EQ(c.ball == 1 ? s.PosY1 : s.PosY2, c.posY);
    // The ball's number completes the key, as in "\nSize1=4\n" for ball 1 with size 4.
    const QByteArray n = QByteArray::number(c.ball);
    EXPECT_TRUE(readIni().contains("\nSize" + n + "=" + QByteArray::number(c.size) + "\n"));
    EXPECT_TRUE(readIni().contains("\nPosX" + n + "=" + QByteArray::number(c.posX) + "\n"));
    EXPECT_TRUE(readIni().contains("\nPosY" + n + "=" + QByteArray::number(c.posY) + "\n"));
}

// On 640x480 a size of 4 keeps the centre in 101..540 x 101..380, a size of 1 in 26..615 x
// 26..455.
INSTANTIATE_TEST_SUITE_P(
    Dialog, StoredValueTest,
    ::testing::Values(StoredCase{"Size1 typed past its bounds then Enter", "Rand1=0", "Size1",
                                 "9999", true, 1, 4, 540, 380},
                      StoredCase{"Size1 typed past its bounds then OK by mouse", "Rand1=0", "Size1",
                                 "9999", false, 1, 4, 540, 380},
                      StoredCase{"Size2 typed past its bounds then Enter", "Rand2=0", "Size2", "99",
                                 true, 2, 4, 540, 380},
                      StoredCase{"a loaded size of 0 with a far position",
                                 "Rand1=0\nSize1=0\nPosX1=30000", nullptr, "", false, 1, 1, 615,
                                 51},
                      StoredCase{"a loaded size of 1 with positions beyond the screen",
                                 "Rand2=0\nSize2=1\nPosX2=-40\nPosY2=9000", nullptr, "", false, 2,
                                 1, 26, 455}),
    NamedByWhat());

// A path is a file system name, bytes that need not be UTF-8 (a Latin-1 name from an old
// disk): untouched, it is stored and opened as the bytes it was.
TEST_F(SetupTest, APathThatIsNotUtf8IsStoredAndOpenedAsItsBytes)
{
    // The single byte e9 is a letter in Latin-1 but not valid UTF-8 when a full stop follows it.
    // That full stop also ends the hex escape, which would otherwise swallow further hex digits.
    const std::string latin1 = QFile::encodeName(home.path()).toStdString() + "/caf\xe9.bmp";
    const std::string fixture = CAROMBA_FIXTURES "/bmp/rgb24.bmp";
    // std::filesystem hands the bytes of the name to the system as they are, whereas QFile takes a
    // QString and would have to decode them first.
    std::filesystem::copy_file(fixture, latin1);
    writeIni(QByteArray("[Screen Saver.Velkins' Caromba]\nBMP1=") + latin1.c_str() +
             "\nBMP2=" + latin1.c_str() + "\n");
    open();
    // Only BMP2 is changed, so its new text is stored as UTF-8 while the untouched BMP1 must keep
    // its original bytes.
    control<QLineEdit>("BMP2").setText(QStringLiteral("/pics/caf\u00e9.bmp")); // edited

    QRgb shown = 0;
    whenModal<TScrn>([&](TScrn &scrn) {
        // The pixel is copied here because the saver window is gone once the click on TestButton
        // has returned.
        shown = scrn.ImagePicture(1).image().pixel(0, 0);
        // Posted and not sent, so the saver stops only after this action has returned and no
        // longer uses the window. The event queue owns the new event.
        QCoreApplication::postEvent(&scrn, new QEvent(messageEventType(WM_STOPSAVER)));
    });
    QTest::mouseClick(&control("TestButton"), Qt::LeftButton);
    // Equal pixels show that the file was opened under its undecodable name; the expected one is
    // read from the fixture's own path.
    EXPECT_EQ(shown, QImage(QString::fromStdString(fixture)).pixel(0, 0)) << "not the picture";

    QTest::mouseClick(&control("OKButton"), Qt::LeftButton);
    EXPECT_EQ(SaverSettings.BMP1, latin1);
    const QByteArray stored = readIni();
    EXPECT_TRUE(stored.contains(QByteArray("\nBMP1=") + latin1.c_str() + "\n"))
        << stored.toStdString();
    EXPECT_TRUE(stored.contains("\nBMP2=/pics/caf\xc3\xa9.bmp\n")) << stored.toStdString();
}

TEST_F(SetupTest, TestRunsTheValuesOnScreenAndCancelLeavesControlIniAsItWas)
{
    // The comment and the foreign section make any rewriting of the file visible in the comparison
    // of its bytes at the end.
    writeIni("; the user's own notes\n[Other]\nkeep=me\n\n"
             "[Screen Saver.Velkins' Caromba]\nRand1=0\nMass1=8\nMode=1\n");
    const QByteArray stored = readIni();
    open();
    QTest::mouseClick(&control("Random1"), Qt::LeftButton); // randomized again
    // The second click unlocks ball 1 again, as it was loaded; a locked Mass1 could not be typed
    // into.
    QTest::mouseClick(&control("Random1"), Qt::LeftButton);
    type(spin("Mass1"), QStringLiteral("77"));
    QTest::mouseClick(control<RadioGroup>("Mode").Buttons()[3], Qt::LeftButton);

    bool testMode = false;
    SaverSettingsRecord used;
    whenModal<TScrn>([&](TScrn &scrn) {
        // Both globals are copied while the saver runs, since TestMode is expected to be false
        // again once it has closed.
        testMode = TestMode;
        used = SaverSettings;
        QCoreApplication::postEvent(&scrn, new QEvent(messageEventType(WM_STOPSAVER)));
    });
    QTest::mouseClick(&control("TestButton"), Qt::LeftButton);

    EXPECT_TRUE(testMode);
    EXPECT_FALSE(TestMode);
    // The file still says Mass1=8 and Mode=1, so 77 and 3 can only have come from the controls.
    EXPECT_EQ(used.Mass1, 77);
    EXPECT_FALSE(used.Rand1);
    EXPECT_EQ(used.Mode, 3);
    EXPECT_EQ(static_cast<long double>(BallMass[1]), 77.0L); // the scene took them, unloaded
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(spin("Mass1").text(), QStringLiteral("77"));
    EXPECT_EQ(control<RadioGroup>("Mode").ItemIndex(), 3);

    QTest::mouseClick(&control("CancelButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(readIni(), stored);
}

TEST_F(SetupTest, EscPressesCancel)
{
    open();
    type(spin("Gravity"), QStringLiteral("5"));
    QTest::keyClick(&spin("Gravity"), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // SetUp writes no file, so one that exists now would have been stored by the dialog.
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(SetupTest, ARefusedWriteReportsTheErrorAndKeepsTheDialogOpen)
{
    // A directory with the name of the file makes opening it for writing fail whatever rights the
    // user has.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("caromb/CONTROL.INI")));
    open();
    type(spin("Gravity"), QStringLiteral("7"));
    QString reported;
    whenModal<QMessageBox>([&](QMessageBox &box) {
        reported = box.text();
        // The box has to be closed here, or the click on OKButton below would not return.
        box.accept();
    });
    QTest::mouseClick(&control("OKButton"), Qt::LeftButton);
    EXPECT_EQ(reported, QStringLiteral("Unable to write to CONTROL.INI."));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(spin("Gravity").text(), QStringLiteral("7"));
    // The record takes the new value even though the write failed, and it is not put back.
    EXPECT_EQ(SaverSettings.Gravity, 7);
}

struct HintCase {
    const char *what;
    const char *under;
    // State of the Random2 check box: true locks the numbers of ball 2.
    bool random2;
    const char *status;
};

void PrintTo(const HintCase &c, std::ostream *out)
{
    *out << c.under << (c.random2 ? " disabled" : "");
}

class StatusPanelTest : public SetupTest, public ::testing::WithParamInterface<HintCase>
{
};

TEST_P(StatusPanelTest, ShowsTheLongHintOfTheControlUnderThePointer)
{
    open();
    // Set after open() through the check box, whose handler enables or disables ball 2's controls
    // before the pointer moves.
    control<QCheckBox>("Random2").setChecked(GetParam().random2);
    QWidget &under = control(GetParam().under);
    QCursor::setPos(control("Gravity").mapToGlobal(QPoint(4, 4))); // a hint to replace
    idle();
    // A point inside the widget that no child covers: the group box below its caption.
    QCursor::setPos(under.mapToGlobal(QPoint(under.width() / 2, under.height() - 4)));
    idle();
    EXPECT_EQ(control<QLabel>("Panel1").text(), QString::fromUtf8(GetParam().status));

    // Asks for a tooltip as a resting pointer would. None may appear, since in this dialog the
    // hint belongs in the status panel.
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), under.mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(&under, &help);
    EXPECT_FALSE(QToolTip::isVisible());
}

// xVel2 comes twice, enabled and greyed out, so the only difference is the state of Random2. The
// cases with an empty status also show that the hint of Gravity, put there first, is cleared.
INSTANTIATE_TEST_SUITE_P(
    Controls, StatusPanelTest,
    ::testing::Values(HintCase{"an edit shows its hint", "xVel2", false,
                               "Ball #2's horizontal starting velocity..."},
                      HintCase{"a greyed out edit shows none", "xVel2", true, ""},
                      HintCase{"a label without a hint shows none", "Label13", false, ""},
                      HintCase{"a group box without a hint shows none", "Ball2Box", false, ""},
                      HintCase{"the mode group shows its hint", "Mode", false,
                               "Selects the mode of the screen saver..."}),
    NamedByWhat());

} // namespace
