/*
 * Checks SpinEdit's two ways in: the program, through setText, setValue and the bounds, and the
 * user, through keys, paste, arrows and loss of focus. The fixture shows one control with bounds 1
 * to 4 and the text "1" selected, so the first accepted key replaces it. Two tables cover reading
 * a value from text and clamping a value that is set. The remaining tests follow a sequence of
 * steps in which each expected text or count builds on the steps before.
 */
#include "case_name.h"
#include "qt_printers.h"
#include "widgets/SpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace caromba;

namespace
{

// A number control with bounds 1..4 in a window of its own, with a second control to take
// the focus away.
class SpinEditTest : public ::testing::Test
{
protected:
    // The bounds come before the value, because setValue clamps against the bounds in force when
    // it is called. Focus and selection come last, once the window is active, so that typed
    // characters go into the edit and replace the "1".
    void SetUp() override
    {
        window = std::make_unique<QDialog>();
        window->resize(200, 80);
        edit = new SpinEdit(window.get());
        edit->setGeometry(8, 8, 57, 24);
        edit->setMinValue(1);
        edit->setMaxValue(4);
        edit->setTypedLimit(4);
        edit->setValue(1);
        other = new SpinEdit(window.get());
        other->setGeometry(80, 8, 57, 24);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        edit->setFocus();
        edit->selectAll();
    }

    // The window owns both controls as their parent, and deleting it deletes them.
    std::unique_ptr<QDialog> window;
    SpinEdit *edit = nullptr;
    SpinEdit *other = nullptr;
};

struct ReadCase {
    const char *what;
    const char *text;
    int value;
};

void PrintTo(const ReadCase &c, std::ostream *out)
{
    *out << "text '" << c.text << "' reads " << c.value;
}

// SpinEditTest is already a gtest Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class SpinEditReadTest : public SpinEditTest, public ::testing::WithParamInterface<ReadCase>
{
};

// setText bypasses the filter for typed keys, so texts that could not be typed can be read too.
// The low bound is the fixture's 1, which is also what "99999999999" gives, being too large for an
// int.
TEST_P(SpinEditReadTest, ValueIsTheIntegerInTheTextOrTheLowBound)
{
    edit->setText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(edit->Value(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, SpinEditReadTest,
                         ::testing::Values(ReadCase{"a digit", "3", 3}, ReadCase{"empty", "", 1},
                                           ReadCase{"a lone minus", "-", 1},
                                           ReadCase{"a lone plus", "+", 1},
                                           ReadCase{"a plus sign", "+2", 2},
                                           ReadCase{"a fraction", "1.5", 1},
                                           ReadCase{"a letter", "x", 1},
                                           // read as typed, not clamped
                                           ReadCase{"above the high bound", "9", 9},
                                           ReadCase{"below the low bound", "-7", -7},
                                           ReadCase{"beyond an int", "99999999999", 1}),
                         NamedByWhat());

struct SetCase {
    const char *what;
    int min, max, value, shown;
};

void PrintTo(const SetCase &c, std::ostream *out)
{
    *out << c.value << " within " << c.min << ".." << c.max << " shows " << c.shown;
}

class SpinEditSetTest : public SpinEditTest, public ::testing::WithParamInterface<SetCase>
{
};

// The text is compared, not Value(), so the test sees what the control displays. The bounds may be
// crossed for a moment between the two setters, for example 101 with the old high bound 4, which
// does no harm as neither setter clamps.
TEST_P(SpinEditSetTest, SettingTheValueClampsUnlessTheBoundsAreEqual)
{
    edit->setMinValue(GetParam().min);
    edit->setMaxValue(GetParam().max);
    edit->setValue(GetParam().value);
    EXPECT_EQ(edit->text(), QString::number(GetParam().shown));
}

// With 101..50, a value of 10 is below the low bound and becomes 101, with no second clamp to 50.
// 101 itself is not below the low bound, so the high bound applies and gives 50. Equal bounds
// switch clamping off: 100 within 5..5 stays 100.
INSTANTIATE_TEST_SUITE_P(
    Bounds, SpinEditSetTest,
    ::testing::Values(SetCase{"below the bounds", 1, 4, 0, 1},
                      SetCase{"above the bounds", 1, 4, 5, 4},
                      SetCase{"within the bounds", 1, 4, 3, 3},
                      SetCase{"below a negative low bound", -10, 10, -11, -10},
                      SetCase{"equal bounds keep any value", 5, 5, 100, 100},
                      SetCase{"equal zero bounds keep any value", 0, 0, -3, -3},
                      // crossed bounds (a tiny screen): low bound first
                      SetCase{"crossed bounds below both", 101, 50, 10, 101},
                      SetCase{"crossed bounds at the low one", 101, 50, 101, 50},
                      SetCase{"crossed bounds above both", 101, 50, 200, 50}),
    NamedByWhat());

// The text "3" ends up outside 10..20 and still stays. Only a later setValue, step or loss of
// focus applies the new bounds.
TEST_F(SpinEditTest, SettingABoundTouchesNeitherTextNorValue)
{
    edit->setText(QStringLiteral("3"));
    QSignalSpy changes(edit, &SpinEdit::Change);
    edit->setMinValue(10);
    edit->setMaxValue(20);
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    EXPECT_EQ(edit->Value(), 3);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SpinEditTest, ChangeFiresForEveryNewTextAndNeverForAnUnchangedOne)
{
    QSignalSpy changes(edit, &SpinEdit::Change);
    edit->setValue(1); // already shown
    EXPECT_EQ(changes.count(), 0);
    edit->setValue(3);
    EXPECT_EQ(changes.count(), 1);
    edit->setValue(7); // clamped to 4: a new text
    EXPECT_EQ(changes.count(), 2);
    edit->setValue(9); // clamped to 4 again: unchanged
    EXPECT_EQ(changes.count(), 2);
    edit->selectAll();
    // Each key is a change of its own: the selected "4" becomes "1", then "12", which takes the
    // count from 2 to 4. Typing beyond the high bound is not clamped yet.
    QTest::keyClicks(edit, QStringLiteral("12"));
    EXPECT_EQ(changes.count(), 4);
    QTest::keyClick(edit, Qt::Key_A); // refused: nothing changes
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(SpinEditTest, TypingTakesDigitsSignsAndTheDecimalSeparatorOnly)
{
    // A limit of 0 means no limit, needed here because five of the typed characters are accepted.
    edit->setTypedLimit(0);
    // The letters, the space, the comma and the question mark are dropped one by one. The refused
    // "a" leaves the selection alone, so the "1" after it replaces the old text.
    QTest::keyClicks(edit, QStringLiteral("a1 -x+.,?2"));
    EXPECT_EQ(edit->text(), QStringLiteral("1-+.2"));
    QTest::keyClick(edit, Qt::Key_Backspace); // control keys work
    // Backspace has taken the "2" from the end, and Delete at the start now takes the "1", leaving
    // "-+.".
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("-+."));
}

TEST_F(SpinEditTest, AtMostFourCharactersCanBeTypedOrPastedButTheProgramSetsAny)
{
    QTest::keyClicks(edit, QStringLiteral("123456"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));

    // Emptied first, so that the length of the pasted text alone decides. Five characters are
    // refused as a whole, not cut to "9876", while three fit.
    edit->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("98765"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("987"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("987"));

    // Wider bounds are needed, or setValue would clamp 12345 to 4 and the typed limit would not be
    // put to the test.
    edit->setMinValue(0);
    edit->setMaxValue(99999);
    edit->setValue(12345);
    EXPECT_EQ(edit->text(), QStringLiteral("12345"));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace); // a text that long can still be shortened
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
}

// The typed "9" stays while the control has the focus, and becomes 4 when the other control takes
// it. Qt delivers the focus change within setFocus, so the text can be checked at once.
TEST_F(SpinEditTest, LosingTheFocusClampsAReadableValueOnly)
{
    QTest::keyClicks(edit, QStringLiteral("9"));
    EXPECT_EQ(edit->text(), QStringLiteral("9"));
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("4"));

    edit->setFocus();
    edit->clear();
    other->setFocus();
    EXPECT_EQ(edit->text(), QString()); // reads as 1, which is within the bounds
}

// From 1, two key steps give 3 and two clicks reach 4, the second having no effect. One key and
// one click go down to 2, and of the last two keys only the first still counts.
TEST_F(SpinEditTest, ArrowsAndUpDownKeysStepByOneWithinTheBounds)
{
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->Value(), 3);
    QTest::mouseClick(edit->UpButton(), Qt::LeftButton);
    QTest::mouseClick(edit->UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit->Value(), 4);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::mouseClick(edit->DownButton(), Qt::LeftButton);
    EXPECT_EQ(edit->Value(), 2);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->Value(), 1);

    edit->setFocus();
    edit->clear(); // no integer: steps from the low bound
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), QStringLiteral("2"));
}

// A palette keeps separate colours for the disabled state, so the colour has to be present in that
// group as well.
TEST_F(SpinEditTest, TheColourHoldsWhetherEnabledOrNot)
{
    edit->setColor(Qt::gray);
    edit->setEnabled(false);
    EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::gray));
    EXPECT_EQ(edit->Color(), QColor(Qt::gray));
}

} // namespace
