/*
 * Checks RadioGroup and BitButton as a user meets them: items are chosen by index or by mouse, and
 * buttons are reached through keys sent to a neighbouring edit. The group tests start from
 * fourItems and compare ItemIndex with the state of the single radio buttons. The dialog tests
 * take a shown, active window from their fixture, since keyboard focus depends on it. The glyph
 * test needs no window: it writes an image to a temporary folder and reads the pixels back from
 * the icon.
 */
#include "case_name.h"
#include "qt_printers.h"
#include "widgets/BitButton.h"
#include "widgets/RadioGroup.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace caromba;

namespace
{

RadioGroup *fourItems(QWidget *parent)
{
    auto *group = new RadioGroup(parent);
    group->setGeometry(0, 0, 89, 89);
    group->setItems({"Normal", "Trails", "Spotty", "Checkers"});
    return group;
}

class RadioGroupIndexTest : public ::testing::TestWithParam<std::pair<int, int>>
{
};

TEST_P(RadioGroupIndexTest, TheSelectedItemIsClampedIntoMinusOneToTheLastItem)
{
    QWidget window;
    RadioGroup *group = fourItems(&window);
    // Start from a checked item, so that the -1 cases have to uncheck something and the others
    // have to move the mark.
    group->setItemIndex(2);
    group->setItemIndex(GetParam().first);
    EXPECT_EQ(group->ItemIndex(), GetParam().second);
    // When -1 is expected, i never equals it, so this loop demands that no button at all is
    // checked.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(group->Buttons()[i]->isChecked(), i == GetParam().second) << i;
}

// The last index is 3, so both 4 and 32767 end at 3, while -5 ends at -1. The name generator
// spells the sign out, because a test name cannot hold a minus: "Minus5SelectsMinus1".
INSTANTIATE_TEST_SUITE_P(Indexes, RadioGroupIndexTest,
                         ::testing::Values(std::pair{-5, -1}, std::pair{-1, -1}, std::pair{0, 0},
                                           std::pair{3, 3}, std::pair{4, 3}, std::pair{32767, 3}),
                         [](const auto &info) {
                             return caseNumber(info.param.first) + "Selects" +
                                    caseNumber(info.param.second);
                         });

TEST(RadioGroupTest, OnlyTheSelectedItemIsATabStopAndTheFirstWhenNoneIs)
{
    QWidget window;
    RadioGroup *group = fourItems(&window);
    // The focus policy is a set of bits, so the tab bit is masked out rather than compared with
    // one whole policy.
    auto tabStops = [&] {
        QList<int> stops;
        for (int i = 0; i < 4; ++i) {
            if (group->Buttons()[i]->focusPolicy() & Qt::TabFocus)
                stops << i;
        }
        return stops;
    };
    group->setItemIndex(2);
    EXPECT_EQ(tabStops(), QList<int>{2});
    // A click has to move the tab stop just as setItemIndex does.
    QTest::mouseClick(group->Buttons()[1], Qt::LeftButton);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(tabStops(), QList<int>{1});
    group->setItemIndex(-1);
    EXPECT_EQ(tabStops(), QList<int>{0});
}

// A dialog with a focused edit and the two standard buttons.
class BitButtonTest : public ::testing::Test
{
protected:
    // The ASSERT makes a window that never becomes active end the test here, before its body runs.
    // The focus is set last because only an active window gives it to a child.
    void SetUp() override
    {
        edit = new QLineEdit(&window);
        ok = new BitButton(&window);
        ok->setKind(BitButton::Ok);
        cancel = new BitButton(&window);
        cancel->setKind(BitButton::Cancel);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
    }

    QDialog window;
    QLineEdit *edit = nullptr;
    BitButton *ok = nullptr;
    BitButton *cancel = nullptr;
};

// Both keys go to the edit, so the buttons can only be clicked through the dialog's handling of
// Enter and Esc. A plain QDialog would hide itself on Esc.
TEST_F(BitButtonTest, EnterPressesOkAndEscPressesCancel)
{
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    QSignalSpy cancelClicks(cancel, &QPushButton::clicked);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 1);
    EXPECT_EQ(cancelClicks.count(), 0);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(okClicks.count(), 1);
    EXPECT_EQ(cancelClicks.count(), 1);
    EXPECT_TRUE(window.isVisible()); // the click is the handler's business
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(ok->icon().isNull());
}

TEST(BitButtonGlyphTest, TheFirstImageShowsEnabledTheSecondDisabledAndTheCornerColourIsClear)
{
    QTemporaryDir dir;
    // Two 16x16 images side by side, in a format without alpha, so transparency in the icon can
    // only come from setGlyph. The squares cover 4 to 11 in each image, which puts the second at x
    // 20 to 27.
    QImage glyph(32, 16, QImage::Format_RGB32);
    glyph.fill(Qt::darkYellow);
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x) {
            glyph.setPixel(x, y, qRgb(255, 0, 0));
            glyph.setPixel(x + 16, y, qRgb(128, 128, 128));
        }
    }
    const QString path = dir.filePath(QStringLiteral("glyph.bmp"));
    ASSERT_TRUE(glyph.save(path));

    BitButton button;
    button.setGlyph(path);
    EXPECT_EQ(button.iconSize(), QSize(16, 16));
    const QImage enabled = button.icon().pixmap(16, QIcon::Normal).toImage();
    const QImage disabled = button.icon().pixmap(16, QIcon::Disabled).toImage();
    // Pixel (8, 8) lies inside the square of either image, while (0, 0) and (15, 15) lie in the
    // dark yellow border around it.
    EXPECT_EQ(enabled.pixel(8, 8), qRgb(255, 0, 0));
    EXPECT_EQ(disabled.pixel(8, 8), qRgb(128, 128, 128));
    EXPECT_EQ(qAlpha(enabled.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(disabled.pixel(15, 15)), 0);

    // A file that cannot be loaded must also drop the icon set before.
    button.setGlyph(dir.filePath(QStringLiteral("missing.bmp")));
    EXPECT_TRUE(button.icon().isNull());
}

} // namespace
