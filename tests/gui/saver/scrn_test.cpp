/*
 * Drives the saver window through its public methods and Qt events, and checks the window, its
 * panels, the frames it presents and the cursor counter. Most tests call activated() or
 * activatedOnFake(), which build the window, show it and activate it on a screen of set size; they
 * then send moves, keys, frame events or captions and read the result back. The settings, the
 * screen size, the cursor counter, the idle hook and Scrn are global, so the fixture sets the
 * starting state and puts it back afterwards. A test that needs another screen size or other
 * settings must set them before activation, which is when the window reads them.
 */
#include "core/Random.h"
#include "core/State.h"
#include "saver/TScrn.h"
#include "system/Application.h"
#include "system/Cursor.h"
#include "system/EventTypes.h"
#include "system/ScreenMetrics.h"

#include "case_name.h"
#include "fake_presenter.h"
#include "image_compare.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace caromba;

namespace
{

// Each test gets a saver window of its own on a screen of a known size, in a test run so
// that nothing reads the user's settings.
class ScrnTest : public ::testing::Test
{
protected:
    // The 640 by 480 screen is the base of the numbers expected below, and the counter starts at 0
    // so that one hiding shows as -1.
    void SetUp() override
    {
        TestMode = true;
        SaverSettings = SaverSettingsRecord{};
        setCursorCounter(0);
        setScreenSize(QSize(640, 480));
    }
    void TearDown() override
    {
        // The window goes first, while the screen size and the test mode it was made under still
        // hold.
        window.reset();
        // Many tests end with the saver still running. Clearing the hook here keeps a later event
        // loop from calling into a window that is gone.
        App().SetOnIdle({});
        setScreenSize(std::nullopt);
        setCursorCounter(0);
        TestMode = false;
    }
    // May be called more than once in a test: the new window replaces the old one, so references
    // from an earlier call are then dead.
    TScrn &activated(PresenterFactory presenters = {})
    {
        window = std::make_unique<TScrn>();
        // Set after the assignment above, because that destroys the previous window, and the going
        // of the window in Scrn leaves Scrn null.
        Scrn = window.get();
        // The factory has to be in place before activation, which sets up the surface and already
        // presents the first whole field through it.
        if (presenters)
            window->setPresenterFactory(std::move(presenters));
        window->show();
        // Called directly, so that the test does not depend on the window system giving the window
        // the focus. Should show() have activated it already, this second call changes nothing.
        window->FormActivate();
        return *window;
    }
    // A saver window whose frames go to a fake presenter, presenter.
    TScrn &activatedOnFake()
    {
        // The factory gives the fake away to its caller and keeps only a plain pointer in
        // presenter, which is good only as long as that fake lives.
        return activated([this](QWidget &, QSize field, QPoint, int overlayRows) {
            auto fake = std::make_unique<FakePresenter>(field, overlayRows);
            presenter = fake.get();
            return fake;
        });
    }
    // Runs exactly count frames. sendEvent handles the event before it returns, which is why the
    // event may live on the stack, and no event loop runs in between that could let the idle hook
    // ask for more.
    void stepFrames(TScrn &w, int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            QEvent step(QEvent::Type(messageEventType(WM_STEPFRAME)));
            QCoreApplication::sendEvent(&w, &step);
        }
    }
    // Both signs are needed: a hidden window that still asks for frames has not stopped.
    static bool stopped(const TScrn &w) { return !w.isVisible() && !App().HasOnIdle(); }

    std::unique_ptr<TScrn> window;
    // Null until activatedOnFake() has run; not owned.
    FakePresenter *presenter = nullptr;
};

TEST_F(ScrnTest, FirstActivationCoversTheScreenInBlackAndRequestsFrames)
{
    TScrn &w = activated();
    EXPECT_FALSE(w.firstActivation());
    EXPECT_EQ(w.geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(w.surface().width(), 640);
    EXPECT_EQ(w.surface().height(), 480);
    // -1 on both axes means that no reference point is taken yet; the first mouse move sets it.
    EXPECT_EQ(w.lastMouseX(), -1);
    EXPECT_EQ(w.lastMouseY(), -1);
    EXPECT_TRUE(App().HasOnIdle());
    EXPECT_EQ(cursorCounter(), -1);
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(ScrnTest, ScrnIsClearedWhenItsWindowGoes)
{
    activated();
    // Makes sure that the null below comes from the window's going and was not there before.
    ASSERT_EQ(Scrn, window.get());
    window.reset();
    EXPECT_EQ(Scrn, nullptr);
}

TEST_F(ScrnTest, SecondActivationChangesNothing)
{
    TScrn &w = activated();
    w.FormMouseMove(100, 100);
    // A new size makes a repeated set-up visible: it would give the window 800 by 600 and put
    // Panel2 at 800 - 137 = 663 instead of 503.
    setScreenSize(QSize(800, 600));
    setCursorCounter(-1);
    w.FormActivate();
    EXPECT_EQ(w.geometry(), QRect(0, 0, 640, 480));
    EXPECT_EQ(w.lastMouseX(), 100);
    EXPECT_EQ(w.lastMouseY(), 100);
    EXPECT_EQ(cursorCounter(), -1);
    EXPECT_EQ(w.Panel2()->x(), 503);
}

TEST_F(ScrnTest, AFrameIsPresentedAsTheRectanglesItChanged)
{
    TScrn &w = activatedOnFake();
    ASSERT_NE(presenter, nullptr);
    // The engine draws straight into the presenter's pixels, and the set-up shows them all.
    EXPECT_EQ(w.surface().image().constBits(), presenter->field().bits);
    // The one present so far is the whole field shown by activation, so the frame stepped below is
    // presents[1].
    ASSERT_EQ(presenter->presents.size(), 1u);
    EXPECT_EQ(presenter->presents[0].field, std::vector<QRect>{QRect(0, 0, 640, 480)});

    // A deep copy, since the engine draws into these same pixels and a shared image would change
    // with them.
    const QImage before = w.surface().image().copy();
    const int waits = presenter->waits;
    stepFrames(w, 1);
    EXPECT_EQ(presenter->waits, waits + 1);
    ASSERT_EQ(presenter->presents.size(), 2u);
    const std::vector<QRect> &rects = presenter->presents[1].field;
    EXPECT_LE(rects.size(), WindowSurface::MaxRects);
    // The rectangles are joined into one region, so a change may be spread over several of them.
    QRegion presented;
    for (const QRect &rect : rects) {
        EXPECT_TRUE(QRect(0, 0, 640, 480).contains(rect));
        presented += rect;
    }
    // Every pixel the frame changed is presented.
    const QImage &after = w.surface().image();
    // A fatal failure inside a helper only leaves the helper; the macro makes it end this test
    // too.
    ASSERT_NO_FATAL_FAILURE(assertChangesWithin(before, after, presented));
    // Without a real change the check above would pass for an empty frame.
    EXPECT_GT(differingPixels(before, after), 0);
    EXPECT_TRUE(presenter->presents[1].overlay.empty()); // no panels in this run
}

// The panels go through the presenter's overlay: the screen that the presents make is the
// one Qt paints, panels and all, from the same frames.
TEST_F(ScrnTest, PanelsShowThroughThePresentersOverlayAsQtPaintsThem)
{
    SaverSettings.ShowProgress = true;
    const int frames = 12;
    // The same seed is set again before the second run, so both runs draw the same 12 frames and
    // their pictures can be compared.
    setFixedSeed(7);
    TScrn &w = activatedOnFake();
    EXPECT_TRUE(w.presented());
    stepFrames(w, frames);
    std::vector<QRect> panels;
    for (const QFrame *panel : {w.Panel1(), w.Panel2(), w.Panel3()})
        panels.push_back(panel->geometry());
    EXPECT_EQ(presenter->overlays, panels);
    for (const FakePresenter::Present &present : presenter->presents)
        for (const QRect &rect : present.overlay)
            EXPECT_TRUE(std::any_of(panels.begin(), panels.end(),
                                    [&](const QRect &panel) { return panel.contains(rect); }));
    // Taken before activated() below replaces the window, after which presenter must not be used.
    const QImage presented = presenter->screen();

    setFixedSeed(7);
    // With no factory given, the window is painted by Qt, which makes it the reference picture.
    TScrn &painted = activated();
    EXPECT_FALSE(painted.presented());
    stepFrames(painted, frames);
    // The fixture does not reset the seed, so it is released here for the tests that follow.
    setFixedSeed(std::nullopt);
    // Brought to one format first, because QImage's comparison also looks at the format.
    EXPECT_EQ(painted.grab().toImage().convertToFormat(QImage::Format_RGB32), presented);
}

// x and y are the position of the second move, not a distance; the test measures them against the
// reference point (400, 300).
struct MoveCase {
    const char *what;
    int x, y;
    bool stops;
};

class ThreePixelRuleTest : public ScrnTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(ThreePixelRuleTest, StopsOnlyBeyondTwoPixelsOnBothAxes)
{
    TScrn &w = activated();
    w.FormMouseMove(400, 300); // the first move only takes the reference point
    ASSERT_FALSE(stopped(w));
    w.FormMouseMove(GetParam().x, GetParam().y);
    EXPECT_EQ(stopped(w), GetParam().stops);
}

// Against (400, 300), the move to (403, 297) is 3 away on both axes and stops, while (402, 350) is
// only 2 away along x and stays, however far y goes. The last case is 33168 and 33068 away, more
// than a signed 16-bit number holds, and must still stop.
INSTANTIATE_TEST_SUITE_P(
    Moves, ThreePixelRuleTest,
    ::testing::Values(MoveCase{"far along x alone stays", 410, 300, false},
                      MoveCase{"far along y alone stays", 400, 500, false},
                      MoveCase{"three right and up stops", 403, 297, true},
                      MoveCase{"two along x and far along y stays", 402, 350, false},
                      MoveCase{"three left and down stops", 397, 303, true},
                      MoveCase{"two on both axes stays", 402, 302, false},
                      MoveCase{"to the least coordinates stops", -32768, -32768, true}),
    NamedByWhat());

// The reference point stays at (0, 0). (2, 2) is within two pixels and (1, 5) is only 1 away along
// x, so both stay; (3, 3) is 3 away on both axes and stops. Measured from the previous position
// (1, 5) it would be only 2 on both and would not stop.
TEST_F(ScrnTest, SlowMovementsAddUpAgainstTheReferencePoint)
{
    TScrn &w = activated();
    w.FormMouseMove(0, 0);
    w.FormMouseMove(2, 2);
    w.FormMouseMove(1, 5);
    ASSERT_FALSE(stopped(w));
    EXPECT_EQ(w.lastMouseX(), 0);
    w.FormMouseMove(3, 3);
    EXPECT_TRUE(stopped(w));
}

TEST_F(ScrnTest, AnyKeyAnyButtonAndTheStopMessageEndTheSaver)
{
    {
        TScrn &w = activated();
        QTest::keyClick(&w, Qt::Key_Shift);
        EXPECT_TRUE(stopped(w));
        EXPECT_EQ(cursorCounter(), 0);
    }
    {
        // A fresh window for the next way of stopping, as the previous one has already stopped.
        TScrn &w = activated();
        QTest::mouseClick(&w, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_TRUE(stopped(w));
    }
    {
        TScrn &w = activated();
        // Unlike sendEvent, postEvent takes ownership of the event, so it must come from the heap,
        // and it is delivered only once processEvents runs.
        QCoreApplication::postEvent(&w, new QEvent(messageEventType(WM_STOPSAVER)));
        QCoreApplication::processEvents();
        EXPECT_TRUE(stopped(w));
        EXPECT_EQ(cursorCounter(), 0);
    }
}

TEST_F(ScrnTest, IdleHookPostsOneFrameRequestAtATime)
{
    TScrn &w = activated();
    int frames = 0;
    // Counts the frame requests as they reach the window and returns false, so that the window
    // still handles them.
    struct Counter : QObject {
        int *frames;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (static_cast<int>(e->type()) == messageEventType(WM_STEPFRAME))
                ++*frames;
            return false;
        }
    } counter;
    counter.frames = &frames;
    w.installEventFilter(&counter);
    // Pacing belongs to the application and outlives the window, so it is turned on again after
    // the loop.
    App().setPaced(false);
    QEventLoop loop; // a loop that waits, so that it reaches its idle point
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    App().setPaced(true);
    w.removeEventFilter(&counter);
    // More than one request shows that the hook posts again after an earlier one was delivered.
    EXPECT_GT(frames, 5);
    bool done = true;
    w.AppIdle(done);
    EXPECT_TRUE(done); // left as found
}

struct PanelCase {
    int width;
    int panel2Left;
    int panel3Left;
};

class PanelPlacementTest : public ScrnTest, public ::testing::WithParamInterface<PanelCase>
{
};

TEST_P(PanelPlacementTest, PanelsLineTheTopEdge)
{
    // Comes before activation, which places the panels; a later change of size does not move them.
    setScreenSize(QSize(GetParam().width, 480));
    TScrn &w = activated();
    EXPECT_EQ(w.Panel1()->pos(), QPoint(0, 0));
    EXPECT_EQ(w.Panel2()->pos(), QPoint(GetParam().panel2Left, 0));
    EXPECT_EQ(w.Panel3()->pos(), QPoint(GetParam().panel3Left, 0));
    EXPECT_EQ(w.Panel2()->size(), QSize(137, 41));
    EXPECT_EQ(w.Panel3()->size(), QSize(153, 25));
}

// Panel2 ends at the right edge and Panel3 is centred with the half pixel dropped: at 640, 640 -
// 137 = 503 and (640 - 153) / 2 = 243; at 1024, 887 and 435.
INSTANTIATE_TEST_SUITE_P(Widths, PanelPlacementTest,
                         ::testing::Values(PanelCase{640, 503, 243}, PanelCase{800, 663, 323},
                                           PanelCase{1024, 887, 435}),
                         [](const auto &info) { return caseNumber(info.param.width) + "Wide"; });

struct VisibilityCase {
    const char *what;
    bool showProgress;
    int mode;
    bool visible;
};

class PanelVisibilityTest : public ScrnTest, public ::testing::WithParamInterface<VisibilityCase>
{
};

TEST_P(PanelVisibilityTest, OnlyWithProgressInNormalAndTrails)
{
    SaverSettings.ShowProgress = GetParam().showProgress;
    SaverSettings.Mode = static_cast<std::int16_t>(GetParam().mode);
    TScrn &w = activated();
    // The window itself is shown by now, so a panel that is not visible has been hidden on its
    // own.
    for (QFrame *panel : {w.Panel1(), w.Panel2(), w.Panel3()})
        EXPECT_EQ(panel->isVisible(), GetParam().visible) << panel->objectName().toStdString();
}

// With progress on, -1, 0 and 1 show the panels and 2, 3 and 4 do not, so a mode below the named
// ones counts as showing them.
INSTANTIATE_TEST_SUITE_P(
    ProgressAndModes, PanelVisibilityTest,
    ::testing::Values(VisibilityCase{"progress in Normal", true, 0, true},
                      VisibilityCase{"progress in Trails", true, 1, true},
                      VisibilityCase{"progress in Spotty", true, 2, false},
                      VisibilityCase{"progress in Checkers", true, 3, false},
                      VisibilityCase{"no progress in Normal", false, 0, false},
                      VisibilityCase{"no progress in Trails", false, 1, false},
                      VisibilityCase{"progress with no mode chosen", true, -1, true},
                      VisibilityCase{"progress with a mode past Checkers", true, 4, false}),
    NamedByWhat());

TEST_F(ScrnTest, FormShowsTheProgressLabelsAsDesigned)
{
    // Built without activation, so that the designed geometry and the placeholder captions can be
    // seen before the screen size replaces them.
    TScrn w;
    EXPECT_TRUE(w.firstActivation());
    EXPECT_EQ(w.geometry(), QRect(95, 260, 457, 130));
    for (ProgressLabel label : {ProgressLabel::xPos1, ProgressLabel::yVel2, ProgressLabel::Energy})
        EXPECT_EQ(w.Caption(label), "-9.99");
    EXPECT_EQ(w.progressLabel(ProgressLabel::xPos2)->geometry(), QRect(40, 4, 40, 15));
    EXPECT_EQ(w.progressLabel(ProgressLabel::Energy)->geometry(), QRect(96, 4, 48, 15));
    EXPECT_EQ(w.progressLabel(ProgressLabel::xPos1)->font().pixelSize(), 12);
    EXPECT_EQ(w.progressLabel(ProgressLabel::xPos1)->parentWidget(), w.Panel1());
    w.setCaption(ProgressLabel::Energy, "120.50");
    EXPECT_EQ(w.Caption(ProgressLabel::Energy), "120.50");
}

// The labels write in their panel's font colour, the window-text one, although the panels
// are filled in the button face colour, whose own text colour may differ in a theme.
TEST_F(ScrnTest, LabelsWriteInTheirPanelsTextColour)
{
    TScrn w;
    QPalette palette = w.Panel2()->palette();
    // Two different colours tell the roles apart: a label that used the button text colour would
    // come out green.
    palette.setColor(QPalette::WindowText, Qt::red);
    palette.setColor(QPalette::ButtonText, Qt::green);
    w.Panel2()->setPalette(palette);
    for (const QLabel *label : w.Panel2()->findChildren<QLabel *>())
        EXPECT_EQ(label->palette().color(label->foregroundRole()), QColor(Qt::red))
            << label->objectName().toStdString();
    // This label sits on another panel, so the red set on Panel2 must not reach it.
    const QLabel *energy = w.progressLabel(ProgressLabel::Energy);
    EXPECT_EQ(energy->palette().color(energy->foregroundRole()), QColor(Qt::black));
}

struct ValueCase {
    const char *name;
    ProgressLabel label;
    const char *text;
    // When true, the label and the panel width must stay as designed; when false, that is left
    // unchecked, and growth is not demanded.
    bool keepsTheDesign;
};

// GoogleTest finds this through the namespace of ValueCase and prints the name in its messages
// instead of the raw bytes.
void PrintTo(const ValueCase &c, std::ostream *out)
{
    *out << c.name;
}

class ValueFitTest : public ScrnTest, public ::testing::WithParamInterface<ValueCase>
{
};

// A value is never cut: its label is at least as wide as its text, inside its panel and
// clear of every other label there; the panels still line the top edge. Values that fit
// keep the design.
TEST_P(ValueFitTest, NoValueIsCut)
{
    const ValueCase &c = GetParam();
    // A wide screen leaves the panels room to grow.
    setScreenSize(QSize(1600, 480));
    TScrn &w = activated();
    QLabel *label = w.progressLabel(c.label);
    const QWidget *panel = label->parentWidget();
    // The design is read before the caption is set, since setting it may move or widen the label.
    const QRect design = label->geometry();
    const int panelWidth = panel->width();

    w.setCaption(c.label, QString::fromLatin1(c.text));
    const QRect shown = label->geometry();
    // The text width can be a fraction, so the label's whole-pixel width has to be rounded up:
    // 40.3 would need 41.
    const double textWidth = QFontMetricsF(label->font()).horizontalAdvance(c.text);
    EXPECT_GE(shown.width(), textWidth);
    EXPECT_GE(shown.left(), 0);
    // QRect's right() is the last pixel inside, left + width - 1, hence strictly less than the
    // panel's width.
    EXPECT_LT(shown.right(), panel->width());
    EXPECT_EQ(shown.y(), design.y());
    for (const QLabel *other : panel->findChildren<QLabel *>()) {
        if (other == label)
            continue;
        EXPECT_FALSE(other->geometry().intersects(shown)) << other->objectName().toStdString();
    }
    if (c.keepsTheDesign) {
        EXPECT_EQ(shown, design);
        EXPECT_EQ(panel->width(), panelWidth);
    }
    EXPECT_EQ(w.Panel1()->pos(), QPoint(0, 0));
    // A widened Panel2 grows to the left, keeping its right edge on the screen's, and Panel3 is
    // centred again by its new width.
    EXPECT_EQ(w.Panel2()->x() + w.Panel2()->width(), 1600);
    EXPECT_EQ(w.Panel3()->x(), (1600 - w.Panel3()->width()) / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueFitTest,
    ::testing::Values(
        ValueCase{"FourDigitPosition", ProgressLabel::xPos1, "1263.00", false},
        ValueCase{"NegativeFourDigitPosition", ProgressLabel::xPos1, "-1263.00", false},
        ValueCase{"NegativeFourDigitPositionOnTheRight", ProgressLabel::yPos2, "-1263.00", false},
        ValueCase{"SixDigitEnergy", ProgressLabel::Energy, "123456.78", false},
        ValueCase{"PositionBeyondAnyScreen", ProgressLabel::xPos2, "-99999999.99", false},
        ValueCase{"EnergyBeyondAnyRun", ProgressLabel::Energy, "-99999999.99", false},
        ValueCase{"ThreeDigitPosition", ProgressLabel::xPos2, "639.00", true},
        ValueCase{"Velocity", ProgressLabel::yVel1, "-10.00", true},
        ValueCase{"FourDigitEnergy", ProgressLabel::Energy, "1234.56", true}),
    [](const ::testing::TestParamInfo<ValueCase> &info) { return std::string(info.param.name); });

TEST_F(ScrnTest, AfterAWideValueTheDesignComesBack)
{
    setScreenSize(QSize(1600, 480));
    TScrn &w = activated();
    QLabel *label = w.progressLabel(ProgressLabel::xPos2);
    const QRect design = label->geometry();
    w.setCaption(ProgressLabel::xPos2, QStringLiteral("-99999999.99"));
    // Proves that the long value did widen the panel; otherwise the return to the design below
    // would show nothing.
    ASSERT_GT(w.Panel2()->width(), 137);
    EXPECT_EQ(w.Panel2()->x() + w.Panel2()->width(), 1600);
    w.setCaption(ProgressLabel::xPos2, QStringLiteral("455.00"));
    EXPECT_EQ(label->geometry(), design);
    EXPECT_EQ(w.Panel2()->geometry(), QRect(1600 - 137, 0, 137, 41));
}

struct CursorCase {
    int start;
    int afterHide;
    int afterRestore;
};

class CursorCounterTest : public ::testing::TestWithParam<CursorCase>
{
};

// The expected values fit hiding that raises the counter once and then lowers it until it is
// negative: 3 goes to 4 and down to -1, while -3 goes to -2 and stays there. Restoring raises it
// until it is at least 0.
TEST_P(CursorCounterTest, HideThenRestore)
{
    setCursorCounter(GetParam().start);
    HideCursor();
    EXPECT_EQ(cursorCounter(), GetParam().afterHide);
    RestoreCursor();
    EXPECT_EQ(cursorCounter(), GetParam().afterRestore);
    // This suite does not use the window fixture, so it puts the global counter back itself.
    setCursorCounter(0);
}

INSTANTIATE_TEST_SUITE_P(Starts, CursorCounterTest,
                         ::testing::Values(CursorCase{0, -1, 0}, CursorCase{3, -1, 0},
                                           CursorCase{-1, -1, 0}, CursorCase{-2, -1, 0},
                                           CursorCase{-3, -2, 0}, CursorCase{-5, -4, 0}),
                         [](const auto &info) { return "From" + caseNumber(info.param.start); });

// Restoring raises the counter at least once, even when it is not negative: from 2 it goes to 3
// and does not stay at 2.
TEST(CursorRestoreTest, RaisesByOneWhenAlreadyVisible)
{
    setCursorCounter(2);
    RestoreCursor();
    EXPECT_EQ(cursorCounter(), 3);
    setCursorCounter(0);
}

} // namespace
