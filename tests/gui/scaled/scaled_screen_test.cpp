/*
 * Checks the saver window and the setup dialog on a display where a logical pixel is two device
 * pixels wide. The fixture stops at any other ratio, puts the shared globals (TestMode,
 * SaverSettings, the cursor counter) into a known state before each test and resets the mode and
 * the counter after it. The saver tests point the global Scrn at a window on the stack, show it
 * and only then call FormActivate. Widget geometry is compared in logical pixels, the surface and
 * grabbed images in device pixels.
 */
#include "core/State.h"
#include "saver/TScrn.h"
#include "setup/TSetup.h"
#include "system/Application.h"
#include "system/Cursor.h"
#include "system/ScreenMetrics.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace caromba;

// Runs with QT_SCALE_FACTOR=2: Qt's geometry is in logical pixels, two device pixels each.
namespace
{

constexpr qreal Ratio = 2;

class ScaledScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(qApp->devicePixelRatio(), Ratio) << "run with QT_SCALE_FACTOR=2";
        TestMode = true;
        SaverSettings = SaverSettingsRecord{};
        setCursorCounter(0);
    }
    void TearDown() override
    {
        // The window is a local of the test body and is gone by now, so no idle handler may stay
        // behind that could still use it.
        App().SetOnIdle({});
        setCursorCounter(0);
        TestMode = false;
    }
    static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }
};

TEST_F(ScaledScreenTest, TheSaverCoversTheScreenWithOneFieldPixelPerDevicePixel)
{
    TScrn w;
    Scrn = &w;
    w.show();
    w.FormActivate();
    EXPECT_EQ(w.geometry(), screen());
    const QSize device = screen().size() * Ratio;
    ASSERT_EQ(QSize(w.surface().width(), w.surface().height()), device);

    // Each corner of the field in a colour of its own; the field is black elsewhere.
    const QPoint last(device.width() - 1, device.height() - 1);
    // The inward pixel is the diagonal neighbour of the corner. If the field were drawn at half
    // the resolution and scaled up, the corner's colour would spread onto it.
    const struct {
        QPoint at, inward;
        QColor colour;
    } corners[] = {{QPoint(0, 0), QPoint(1, 1), Qt::red},
                   {QPoint(last.x(), 0), QPoint(last.x() - 1, 1), Qt::green},
                   {QPoint(0, last.y()), QPoint(1, last.y() - 1), Qt::blue},
                   {last, last - QPoint(1, 1), Qt::white}};
    for (const auto &corner : corners) {
        w.surface().image().setPixelColor(corner.at, corner.colour);
        w.surface().markChanged(QRect(corner.at, QSize(1, 1)));
    }
    const QImage shown = w.grab().toImage();
    ASSERT_EQ(shown.size(), device);
    for (const auto &corner : corners) {
        SCOPED_TRACE(corner.colour.name().toStdString());
        EXPECT_EQ(shown.pixelColor(corner.at), corner.colour);
        EXPECT_EQ(shown.pixelColor(corner.inward), QColor(Qt::black));
    }

    // The panels line the top edge of the screen, the right one ending at its right edge.
    EXPECT_EQ(w.Panel1()->pos(), QPoint(0, 0));
    EXPECT_EQ(w.Panel2()->geometry().right(), screen().right());
    EXPECT_EQ(w.Panel3()->x(), (screen().width() - w.Panel3()->width()) / 2);
}

TEST_F(ScaledScreenTest, TheThreePixelRuleCountsDevicePixels)
{
    TScrn w;
    Scrn = &w;
    w.show();
    w.FormActivate();
    const auto moveTo = [&w](QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &move);
    };
    moveTo(QPointF(100, 100));
    EXPECT_EQ(w.lastMouseX(), 200);
    EXPECT_EQ(w.lastMouseY(), 200);
    // 1.5 logical pixels are 3 device pixels, from 200 to 203; counted in logical pixels the move
    // would stay below three.
    moveTo(QPointF(101.5, 101.5)); // three device pixels on both axes
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ScaledScreenTest, TheSetupDialogScalesWithItsLayoutIntact)
{
    TSetup dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.size(), QSize(441, 353));
    // A grab has device pixels: 441 x 2 = 882 and 353 x 2 = 706.
    EXPECT_EQ(dialog.grab().size(), QSize(882, 706));
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("AboutButton"))->geometry(),
              QRect(360, 288, 73, 33));
    // Larger than this screen: its top left corner stays on it.
    EXPECT_TRUE(screen().contains(dialog.geometry().topLeft()));
}

} // namespace
