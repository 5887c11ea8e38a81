/*
 * Runs the saver's frame step against a fake window and checks both what moved and what was drawn.
 * The fixture points the engine's globals at its own window and backdrops; a test then places the
 * balls, picks the settings, calls StepFrame and reads the ball arrays, the window's image, its
 * reported changes or its captions. The tests cover edges, friction and gravity, the drawing
 * modes, oversized balls, the speed limit and the progress labels. One suite goes through
 * InitScene instead, to run the saver from unusual settings.
 */
#include "core/Numeric.h"
#include "core/Random.h"
#include "core/State.h"
#include "engine/DayClock.h"
#include "engine/Engine.h"
#include "engine/RealText.h"
#include "raster/Bitmap.h"
#include "raster/Region.h"
#include "raster/WindowContext.h"
#include "system/ScreenMetrics.h"

#include "../raster/test_pictures.h"
#include "case_name.h"
#include "fake_saver_window.h"

#include <QTime>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

using namespace caromba;

namespace
{

// The pixels the ball should cover at its present position, so a test calls it after StepFrame to
// get the disc of the frame just drawn. The far edges are rounded from the full sum, not from the
// rounded corner plus the diameter.
Region Disc(int i)
{
    return Region::ellipse(Round(BallX[i]), Round(BallY[i]), Round(BallX[i] + BallDiameter[i]),
                           Round(BallY[i] + BallDiameter[i]));
}

// A field with two patterned backdrops and the balls placed by each test.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override { useScreen(640, 480); }
    // The fixed time is global and would otherwise stay in force for the tests that follow.
    void TearDown() override { setFixedTimeOfDay(std::nullopt); }

    // Sets up the globals, the window and both balls afresh. A test may call it again for another
    // size or a clean screen, but must then set its mode and balls once more, since the default
    // settings and places come back.
    void useScreen(int width, int height)
    {
        Scrn = &window_;
        SaverSettings = SaverSettingsRecord();
        ScreenWidth = std::int16_t(width);
        ScreenHeight = std::int16_t(height);
        // The two backdrops differ, so a pixel on the screen tells which ball's picture it came
        // from.
        backdrops_[0] = pattern(width, height, 40);
        backdrops_[1] = pattern(width, height, 220);
        BallBitmap[1] = &backdrops_[0];
        BallBitmap[2] = &backdrops_[1];
        window_.surface().resize(width, height);
        window_.surface().image().fill(Black);
        window_.surface().coverage().reset(height);
        // Empties the record of changes, so that the first frame reports just its own drawing.
        window_.surface().takeChanged();
        // Ball 2 waits at rest far from ball 1, unless a test moves it.
        place(1, 100, 100, 0, 0, 50);
        place(2, width - 60, height - 60, 0, 0, 50);
        // A fixed seed makes the squares of the checkers and the places of Spotty the same in each
        // run.
        RandSeed = 12345;
    }

    // Gives the ball a mass of 1; a test that needs another sets it afterwards.
    static void place(int i, long double x, long double y, long double vx, long double vy,
                      long double d)
    {
        BallX[i] = x;
        BallY[i] = y;
        BallVX[i] = vx;
        BallVY[i] = vy;
        BallDiameter[i] = d;
        BallMass[i] = 1;
    }

    const QImage &screen() { return window_.surface().image(); }

    // Stops at the first pixel of the 640x480 screen that is not ball 2's picture inside
    // its disc, else ball 1's inside its disc, else black.
    void assertDiscsOnBlack(const Region &one, const Region &two)
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // The picture is read at the screen's own coordinates, not relative to the ball: a
                // moving ball uncovers another part of a backdrop that stands still. Ball 2 is
                // asked first because it lies on top where the discs overlap.
                const QRgb want = two.contains(x, y)   ? backdrops_[1].image().pixel(x, y)
                                  : one.contains(x, y) ? backdrops_[0].image().pixel(x, y)
                                                       : Black;
                // A failed ASSERT leaves just this helper, so the callers wrap the call in
                // ASSERT_NO_FATAL_FAILURE to stop as well.
                ASSERT_EQ(screen().pixel(x, y), want) << x << "," << y;
            }
    }

    FakeSaverWindow window_;
    Bitmap backdrops_[2];
};

// One ball's position and velocity on the tested axis, before and after a single frame.
struct Edge {
    const char *what;
    long double position, velocity;
    long double afterVelocity, afterPosition;
};

class EdgeTest : public FrameTest, public ::testing::WithParamInterface<Edge>
{
};

TEST_P(EdgeTest, ReflectsBeforeTheMoveOnBothAxes)
{
    const Edge e = GetParam();
    for (const bool vertical : {false, true}) {
        // Starts the second axis from a fresh state, without the first one's ball or screen
        // height.
        SetUp();
        const long double other = 200;
        if (vertical)
            place(1, other, e.position, 0, e.velocity, 50);
        else
            place(1, e.position, other, e.velocity, 0, 50);
        ScreenHeight = 640; // the same bounds on both axes
        StepFrame();
        EXPECT_EQ(vertical ? BallVY[1] : BallVX[1], e.afterVelocity) << vertical;
        EXPECT_EQ(vertical ? BallY[1] : BallX[1], e.afterPosition) << vertical;
        // The ball has no velocity on the other axis, so a change here would mean that the axes
        // are mixed up.
        EXPECT_EQ(vertical ? BallX[1] : BallY[1], other);
    }
}

// The bounds for a ball of 50 on a field of 640 are 0 and 590, and reaching one is enough to turn.
// From 589 with velocity 1 the step would end on 590, so the velocity becomes -1 first and the
// ball goes to 588; from 588 it would end on 589 and goes on.
INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeTest,
    ::testing::Values(Edge{"a step onto the low edge turns back", 1, -1, 1, 2},
                      Edge{"a step short of the low edge goes on", 2, -1, -1, 1},
                      Edge{"a step onto the high edge turns back", 589, 1, -1, 588},
                      Edge{"a step short of the high edge goes on", 588, 1, 1, 589},
                      Edge{"a half step onto the low edge turns back", 0.5L, -0.5L, 0.5L, 1},
                      Edge{"a part step onto the high edge turns back", 589.25L, 0.75L, -0.75L,
                           588.5L}),
    NamedByWhat());

// The test for an edge looks at where the step would end, not at whether the ball is leaving. From
// -100 a step of 5 ends at -95, still beyond the edge, so the ball turns and goes to -105; the
// next step would end at -110, so it turns again and returns to -100.
TEST_F(FrameTest, ABallBeyondAnEdgeSwingsThere)
{
    place(1, -100, 100, 5, 0, 50);
    for (int frame = 0; frame < 6; ++frame) {
        StepFrame();
        EXPECT_EQ(BallX[1], frame % 2 == 0 ? -105 : -100);
        EXPECT_EQ(BallVX[1], frame % 2 == 0 ? -5 : 5);
    }
}

struct Forces {
    const char *what;
    std::int16_t friction, gravity;
    long double vx, vy;
    long double afterVx, afterVy;
};

class ForcesTest : public FrameTest, public ::testing::WithParamInterface<Forces>
{
};

TEST_P(ForcesTest, FrictionThenGravityAfterTheMove)
{
    const Forces f = GetParam();
    SaverSettings.Friction = f.friction;
    SaverSettings.Gravity = f.gravity;
    place(1, 300, 200, f.vx, f.vy, 50);
    StepFrame();
    // The move uses the velocity the frame began with; the forces show in the position one frame
    // later.
    EXPECT_EQ(BallX[1], Real48(300 + f.vx));
    EXPECT_EQ(BallY[1], Real48(200 + f.vy));
    EXPECT_EQ(BallVX[1], Real48(f.afterVx));
    EXPECT_EQ(BallVY[1], Real48(f.afterVy));
}

// Friction takes its setting times 0.0001 of the velocity, and gravity adds its setting times
// 0.005 to the vertical one. With both at 10, a velocity of 2 becomes 2 - 2 * 0.001 = 1.998 and
// then 2.048. In the other order it would be 2.05 * 0.999 = 2.04795.
INSTANTIATE_TEST_SUITE_P(
    FrictionAndGravity, ForcesTest,
    ::testing::Values(Forces{"friction slows", 10, 0, 5, 0, 4.995L, 0},
                      Forces{"friction then gravity", 10, 10, 0, 2, 0, 2.048L},
                      Forces{"neither keeps the velocity", 0, 0, -3, 4, -3, 4},
                      Forces{"gravity pulls a ball at rest", 0, 10, 0, 0, 0, 0.05L},
                      // each step starts from the stored, rounded value
                      Forces{"both forces on fractional speeds", 3, 7, 0.1L, -0.3L,
                             Real48(0.1L - 0.1L * (3 * 0.0001L)),
                             Real48(Real48(-0.3L - -0.3L * (3 * 0.0001L)) + 7 * 0.005L)},
                      Forces{"negative gravity lifts", 0, -10, 0, 0, 0, -0.05L}),
    NamedByWhat());

TEST_F(FrameTest, ABallAtRestStaysUnlessGravityPullsIt)
{
    StepFrame();
    EXPECT_EQ(BallX[1], 100);
    EXPECT_EQ(BallY[1], 100);
    SaverSettings.Gravity = 10;
    // Two frames are needed: the first moves by 0 and then gains a velocity of 0.05, and the
    // second moves by it.
    StepFrame();
    StepFrame();
    EXPECT_EQ(BallY[1], Real48(100.05L));
}

struct Checkers {
    const char *what;
    QTime time;
    int picture;
};

class CheckersTest : public FrameTest, public ::testing::WithParamInterface<Checkers>
{
};

// Mode 3 replaces the motion: a frame copies one 16 by 16 square, aligned to the grid, from the
// same place in one of the two pictures. The single changed rectangle shows which square it was,
// so the test need not know the random choice.
TEST_P(CheckersTest, DrawsOneSquareOfThePictureOfTheTimeOfDay)
{
    SaverSettings.Mode = 3;
    setFixedTimeOfDay(GetParam().time);
    place(1, 100, 100, 3, 4, 50);
    StepFrame();
    EXPECT_EQ(BallX[1], 100); // nothing moves
    EXPECT_EQ(BallVY[1], 4);
    const QRegion changed = window_.surface().takeChanged();
    ASSERT_EQ(changed.rectCount(), 1);
    const QRect square = changed.boundingRect();
    EXPECT_EQ(square.size(), QSize(16, 16));
    EXPECT_EQ(square.x() % 16, 0);
    EXPECT_EQ(square.y() % 16, 0);
    const QImage &picture = BallBitmap[GetParam().picture]->image();
    EXPECT_EQ(screen().copy(square), picture.copy(square));
}

// The cases fit periods of ten seconds counted from midnight. At 12:00:03 the period is even and
// less than five seconds old, which gives picture 1; at 12:00:07 the second half gives picture 2.
// In an odd period the halves swap, so 14.999 seconds gives 2 and 16 seconds gives 1.
INSTANTIATE_TEST_SUITE_P(
    Times, CheckersTest,
    ::testing::Values(Checkers{"before half way in an even period", QTime(12, 0, 3), 1},
                      Checkers{"past half way in an even period", QTime(12, 0, 7), 2},
                      Checkers{"past half way in an odd period", QTime(12, 0, 16), 1},
                      Checkers{"just before half way in an odd period", QTime(0, 0, 14, 999), 2},
                      Checkers{"the last moment of the day", QTime(23, 59, 59, 999), 1}),
    NamedByWhat());

TEST_F(FrameTest, CheckersFillTheGridAndNeverTheRowsBelowIt)
{
    for (const QSize size : {QSize(640, 480), QSize(800, 600)}) {
        useScreen(size.width(), size.height());
        // Set after useScreen, which puts the default settings back.
        SaverSettings.Mode = 3;
        setFixedTimeOfDay(QTime(12, 0, 3));
        // One frame draws one square, so squares come up repeatedly before the last one is
        // reached. 40000 frames are more than twenty times the 40 * 30 = 1200 squares of the first
        // screen and the 50 * 37 = 1850 of the second.
        for (int frame = 0; frame < 40000; ++frame)
            StepFrame();
        // Whole squares only: 600 / 16 is 37, so the grid ends at 592 and the last eight rows must
        // stay black. 480 divides evenly and leaves no such rows.
        const int grid = size.height() / 16 * 16;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(screen().pixel(x, y),
                          y < grid ? backdrops_[0].image().pixel(x, y) : Black)
                    << x << "," << y;
    }
}

TEST_F(FrameTest, SpottyPlacesBallsOnWholePixelsInsideTheField)
{
    SaverSettings.Mode = 2;
    place(1, 100, 100, 2, 1, 50);
    // Start outside the possible range, so the first frame replaces both.
    QPoint least(1000, 1000), most(-1, -1);
    for (int frame = 0; frame < 5000; ++frame) {
        StepFrame();
        const QPoint at{int(BallX[1]), int(BallY[1])};
        // Comparing with the value cut to an int shows that the position has no fraction.
        ASSERT_EQ(BallX[1], at.x());
        ASSERT_EQ(BallY[1], at.y());
        least = QPoint(std::min(least.x(), at.x()), std::min(least.y(), at.y()));
        most = QPoint(std::max(most.x(), at.x()), std::max(most.y(), at.y()));
    }
    // The lowest place is 1 and the highest is one short of touching the far edge: 640 - 50 - 1 =
    // 589 and 480 - 50 - 1 = 429. Meeting both ends within 5000 frames depends on the random
    // sequence, so a change in the number of draws per frame could miss one by chance.
    EXPECT_EQ(least, QPoint(1, 1));
    EXPECT_EQ(most, QPoint(589, 429));
}

// After every Normal frame the screen holds the two discs and black, ball 2 on top, and
// the frame reports what it changed without the rest of the screen.
TEST_F(FrameTest, NormalLeavesExactlyTheTwoDiscs)
{
    place(1, 100, 100, 3, 2, 200);
    place(2, 300, 150, -2, 1, 150);
    std::int64_t mostChanged = 0;
    Region before; // nothing is drawn before the first frame
    for (int frame = 0; frame < 120; ++frame) {
        StepFrame();
        const Region one = Disc(1), two = Disc(2);
        // Taken after each frame, so the region holds the changes of this frame alone.
        const QRegion changed = window_.surface().takeChanged();
        ASSERT_NO_FATAL_FAILURE(assertDiscsOnBlack(one, two)) << frame;
        // A frame may change the old discs, which it has to clear, and the new ones. The region
        // must be exactly their union: less would leave stale pixels in the window, and more would
        // repaint for nothing.
        EXPECT_EQ(changed, before.united(one).united(two).toQRegion()) << frame;
        before = one.united(two);
        mostChanged = std::max(mostChanged, pixelsIn(changed));
    }
    // The discs cover about 31400 and 17700 pixels, so even with the strips they leave behind a
    // frame stays well under the limit of 102400.
    EXPECT_LT(mostChanged, 640 * 480 / 3);
}

TEST_F(FrameTest, TrailsKeepWhatWasDrawnAndOtherModesDrawAsTrails)
{
    QImage trails;
    // Mode 1 has to come first, since its screen is the one the other modes are compared with.
    for (const std::int16_t mode : {1, 5, 99, -1}) {
        useScreen(640, 480);
        SaverSettings.Mode = mode;
        place(1, 100, 100, 3, 2, 100);
        StepFrame();
        // Taken after the first frame, because the disc at the starting place is never drawn.
        // Later frames must leave this one standing.
        const Region start = Disc(1);
        for (int frame = 1; frame < 50; ++frame)
            StepFrame();
        if (mode == 1) {
            // A copy of its own, as the next mode clears and redraws the window's image.
            trails = screen().copy();
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 640; ++x) {
                    if (start.contains(x, y)) {
                        ASSERT_EQ(screen().pixel(x, y), backdrops_[0].image().pixel(x, y));
                    }
                }
            }
        }
        EXPECT_EQ(screen(), trails) << mode;
        // Fifty frames of 3 pixels from 100, with no edge on the way.
        EXPECT_EQ(BallX[1], 250) << mode;
    }
}

struct BadInput {
    const char *name;
    // Changes the default settings in place, so a case names just the fields that it is about.
    void (*apply)(SaverSettingsRecord &);
    QSize screen;
};

class BadInputTest : public ::testing::TestWithParam<BadInput>
{
};

// Values no dialog gives, from a hand-edited profile, and tiny fields: the saver keeps
// running with every ball value a finite number.
TEST_P(BadInputTest, RunsOnWithFiniteState)
{
    FakeSaverWindow window;
    Scrn = &window;
    const BadInput &c = GetParam();
    SaverSettings = SaverSettingsRecord();
    // The defaults ask for random starts. They are turned off before the case is applied, so its
    // own positions and velocities count and a case can still turn them on.
    SaverSettings.Rand1 = SaverSettings.Rand2 = false;
    c.apply(SaverSettings);
    TestMode = true;
    setScreenSize(c.screen);
    // The screen size, the seed and the surface are set before InitScene, so that the scene starts
    // from them.
    setFixedSeed(99);
    window.surface().resize(c.screen.width(), c.screen.height());
    InitScene();
    // Runs Normal, the case's own mode and Spotty in turn, each going on from the state the one
    // before left. The list is built before the loop starts, so it still holds the case's mode
    // after the first pass overwrites the setting.
    for (const std::int16_t mode : {std::int16_t(0), SaverSettings.Mode, std::int16_t(2)}) {
        SaverSettings.Mode = mode;
        for (int frame = 0; frame < 400; ++frame) {
            StepFrame();
            // Empties the record of changes as a window would, so it does not grow over the
            // frames.
            window.surface().takeChanged();
        }
        for (int i = 1; i <= 2; ++i)
            for (const Real48 *v : {&BallX[i], &BallY[i], &BallVX[i], &BallVY[i]})
                ASSERT_TRUE(std::isfinite(v->value())) << c.name << " ball " << i;
    }
    setScreenSize(std::nullopt);
    setFixedSeed(std::nullopt);
    TestMode = false;
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, BadInputTest,
    ::testing::Values(
        BadInput{"Size0", [](SaverSettingsRecord &s) { s.Size1 = s.Size2 = 0; }, {640, 480}},
        BadInput{"Size30000", [](SaverSettingsRecord &s) { s.Size1 = 30000; }, {640, 480}},
        BadInput{"SizeNegative", [](SaverSettingsRecord &s) { s.Size2 = -32768; }, {640, 480}},
        BadInput{"Mass0", [](SaverSettingsRecord &s) { s.Mass1 = s.Mass2 = 0; }, {640, 480}},
        BadInput{"MassNegative",
                 [](SaverSettingsRecord &s) {
                     // Puts the balls 30 pixels apart on one line, so that they meet and the
                     // negative mass enters the response.
                     s.Mass1 = -1;
                     s.Mass2 = 2;
                     s.PosX1 = 300;
                     s.PosX2 = 330;
                     s.PosY1 = s.PosY2 = 200;
                 },
                 {640, 480}},
        BadInput{"MassesCancel",
                 [](SaverSettingsRecord &s) {
                     // Ball 2 keeps its default mass of 1, so the masses add up to 0, and the
                     // equal positions make the balls meet.
                     s.Mass1 = -1;
                     s.PosX1 = s.PosX2 = 300;
                     s.PosY1 = s.PosY2 = 200;
                 },
                 {640, 480}},
        BadInput{"Velocities",
                 [](SaverSettingsRecord &s) {
                     s.VelX1 = 30000;
                     s.VelY1 = -30000;
                     s.VelX2 = -30000;
                 },
                 {640, 480}},
        BadInput{"Positions",
                 [](SaverSettingsRecord &s) {
                     s.PosX1 = 30000;
                     s.PosY1 = -30000;
                     s.PosX2 = -30000;
                 },
                 {640, 480}},
        BadInput{"Mode99", [](SaverSettingsRecord &s) { s.Mode = 99; }, {640, 480}},
        BadInput{"GravityNegative", [](SaverSettingsRecord &s) { s.Gravity = -10; }, {640, 480}},
        BadInput{"GravityHuge", [](SaverSettingsRecord &s) { s.Gravity = 32767; }, {640, 480}},
        BadInput{
            "FrictionNegative", [](SaverSettingsRecord &s) { s.Friction = -32768; }, {640, 480}},
        BadInput{"FrictionHuge",
                 [](SaverSettingsRecord &s) {
                     // Friction this large takes more than the whole velocity: 32767 * 0.0001 is
                     // about 3.28, so 7 becomes about -15.9 after one frame and keeps growing with
                     // changing sign. A ball at rest would show nothing, hence the velocity of 7.
                     s.Friction = 32767;
                     s.VelX1 = 7;
                 },
                 {640, 480}},
        BadInput{"RandomOnATinyField",
                 [](SaverSettingsRecord &s) { s.Rand1 = s.Rand2 = true; },
                 {100, 80}},
        BadInput{"OnePixelField", [](SaverSettingsRecord &s) { s.Mode = 3; }, {1, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

// Balls too big for a disc of their own (hand-edited sizes) are drawn through their
// regions: their picture inside, black around them in Normal, ball 2 on top.
struct HugeBalls {
    const char *what;
    long double diameter1, diameter2;
};

class HugeBallTest : public FrameTest, public ::testing::WithParamInterface<HugeBalls>
{
};

TEST_P(HugeBallTest, ShowsItsPictureThroughItsDiscOnBlack)
{
    const HugeBalls c = GetParam();
    // Huge discs reach into the screen from its left and its right side, and meet nowhere.
    const auto at = [](int i, long double d) {
        // With a radius of 2500, ball 1 around -2000 reaches right to 500 and ball 2 around 3000
        // reaches left to 500. The small balls stand at 60 and 580, clear of the other one's huge
        // disc.
        const long double centreX = d < 1000 ? (i == 1 ? 60 : 580) : (i == 1 ? -2000 : 3000);
        place(i, centreX - d / 2, 200 - d / 2, 0, 0, d);
    };
    at(1, c.diameter1);
    at(2, c.diameter2);
    {
        // Fills the whole screen with white, so the frame has to blacken what lies outside the
        // discs and cannot rely on a screen that is black already. The block ends the context
        // before StepFrame draws.
        WindowContext dc(window_.surface()); // what earlier frames left
        dc.fill(Region::rect(0, 0, 640, 480), 0xFFFFFFFFu);
    }
    StepFrame();
    const Region one = Disc(1), two = Disc(2);
    ASSERT_NO_FATAL_FAILURE(assertDiscsOnBlack(one, two));
    // Deep inside a huge disc its picture shows; in its square's corner, outside the disc,
    // the screen is black.
    for (const int i : {1, 2}) {
        if (BallDiameter[i] < 1000)
            continue;
        const QPoint inside = i == 1 ? QPoint(100, 200) : QPoint(600, 200);
        // Both points lie 2495 across and 270 down from the huge ball's centre, a distance of
        // about 2510. That is just outside the radius of 2500 but inside the square, so a ball
        // drawn as its square would show here.
        const QPoint corner = i == 1 ? QPoint(495, 470) : QPoint(505, 470);
        EXPECT_EQ(screen().pixel(inside), backdrops_[i - 1].image().pixel(inside)) << i;
        EXPECT_EQ(screen().pixel(corner), Black) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeBallTest,
                         ::testing::Values(HugeBalls{"a huge ball 1", 5000, 50},
                                           HugeBalls{"a huge ball 2", 50, 5000},
                                           HugeBalls{"two huge balls", 5000, 5000}),
                         NamedByWhat());

// A velocity beyond any the dialog's settings give (a hand-edited profile) is held to 65536 pixels
// a frame before the edges turn it; no number at all is held to 0.
struct SpeedLimit {
    const char *what;
    long double vx, vy;
    long double afterVx, afterVy;
};

// Checks position as well as velocity, since the move has to use the limited value. 1e9 is cut to
// 65536, the step would pass the right edge, so the velocity becomes -65536 and the ball ends at
// 300 - 65536 = -65236.
class SpeedLimitTest : public FrameTest, public ::testing::WithParamInterface<SpeedLimit>
{
};

TEST_P(SpeedLimitTest, HoldsTheVelocityBeforeTheMove)
{
    const SpeedLimit c = GetParam();
    place(1, 300, 200, c.vx, c.vy, 50);
    StepFrame();
    EXPECT_EQ(BallVX[1], c.afterVx);
    EXPECT_EQ(BallVY[1], c.afterVy);
    EXPECT_EQ(BallX[1], 300 + c.afterVx);
    EXPECT_EQ(BallY[1], 200 + c.afterVy);
}

// NaN fails every ordered comparison, so a limit made of two comparisons alone would let it
// through into the position.
INSTANTIATE_TEST_SUITE_P(
    Velocities, SpeedLimitTest,
    ::testing::Values(SpeedLimit{"right and up past the limit", 1e9L, -1e9L, -65536, 65536},
                      SpeedLimit{"left and down past the limit", -1e9L, 1e9L, 65536, -65536},
                      SpeedLimit{"no number", std::numeric_limits<long double>::quiet_NaN(),
                                 std::numeric_limits<long double>::quiet_NaN(), 0, 0}),
    NamedByWhat());

// The panels' nine labels follow the balls: after every frame they show the centres and
// velocities it left and the energy of the two.
TEST_F(FrameTest, ProgressLabelsFollowTheBallsFrameByFrame)
{
    SaverSettings.Gravity = 10;
    place(1, 100, 100, 2, -0.5L, 50);
    place(2, 500, 300, -1, 0, 100);
    // Set after place, which gives both balls a mass of 1.
    BallMass[1] = 2;
    BallMass[2] = 8;
    StepFrame();
    const auto caption = [&](ProgressLabel label) { return window_.Caption(label); };
    // The labels show centres, not corners: 100 + 2 + 25 = 127. The vertical velocity already has
    // this frame's gravity, -0.5 + 0.05 = -0.45, while the position was moved by the old one, 100
    // - 0.5 + 25 = 124.5.
    EXPECT_EQ(caption(ProgressLabel::xPos1), "127.00");
    EXPECT_EQ(caption(ProgressLabel::yPos1), "124.50");
    EXPECT_EQ(caption(ProgressLabel::xVel1), "2.00");
    EXPECT_EQ(caption(ProgressLabel::yVel1), "-0.45");
    EXPECT_EQ(caption(ProgressLabel::xPos2), "549.00");
    EXPECT_EQ(caption(ProgressLabel::yPos2), "350.00");
    EXPECT_EQ(caption(ProgressLabel::xVel2), "-1.00");
    EXPECT_EQ(caption(ProgressLabel::yVel2), "0.05");
    EXPECT_EQ(caption(ProgressLabel::Energy), "8.21"); // 2 * 4.2025 / 2 + 8 * 1.0025 / 2
    for (int frame = 2; frame <= 40; ++frame) {
        StepFrame();
        // Worked out from the ball state after the frame. 25 and 50 are the radii, and half the
        // masses of 2 and 8 gives the factors 1 and 4 in the energy.
        const std::pair<ProgressLabel, long double> shown[] = {
            {ProgressLabel::xPos1, BallX[1] + 25},
            {ProgressLabel::yPos1, BallY[1] + 25},
            {ProgressLabel::xVel1, BallVX[1]},
            {ProgressLabel::yVel1, BallVY[1]},
            {ProgressLabel::xPos2, BallX[2] + 50},
            {ProgressLabel::yPos2, BallY[2] + 50},
            {ProgressLabel::xVel2, BallVX[2]},
            {ProgressLabel::yVel2, BallVY[2]},
            {ProgressLabel::Energy, (BallVX[1] * BallVX[1] + BallVY[1] * BallVY[1]) +
                                        4 * (BallVX[2] * BallVX[2] + BallVY[2] * BallVY[2])},
        };
        // Compares texts, with the expected value formatted by realText, so a label that lags one
        // frame behind fails as soon as the shown digits differ.
        for (const auto &[label, value] : shown)
            ASSERT_EQ(caption(label), realText(value)) << frame << ": label " << int(label);
    }
}

} // namespace
