/*
 * Checks how two balls collide: whether they will share a pixel after their next move, what
 * velocities the collision leaves them, and the angle functions beneath it. The ball arrays are
 * global state, so a test fills entries 1 and 2, calls the engine and reads the results from the
 * same arrays. CollideBalls is tested together with its contact condition, while collisionResponse
 * is called directly where the exchange itself matters, however far apart the balls lie. Fixed
 * cases give known outcomes, random configurations check conservation and reversal, and one
 * configuration pins the results bit for bit.
 */
#include "core/State.h"
#include "engine/Arctangent.h"
#include "engine/Collision.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>

using namespace caromba;

namespace
{

constexpr long double Pi = std::numbers::pi_v<long double>;

// The cases are brace lists, so the order of the fields counts: position, velocity, then mass and
// diameter, which may be left out. x and y are the corner of the ball's square, not its centre;
// for equal diameters the two differences are the same.
struct Ball {
    long double x, y, vx, vy;
    long double mass = 1;
    long double diameter = 100;
};

// Overwrites both balls completely, so no value of an earlier test stays in these arrays. The
// balls have the indices 1 and 2.
void place(const Ball &one, const Ball &two)
{
    int i = 1;
    for (const Ball &ball : {one, two}) {
        // Each store rounds to a Real48. Whole numbers keep their value, but one such as -3.7 does
        // not, which is why later comparisons wrap the expected value in Real48 too.
        BallX[i] = ball.x;
        BallY[i] = ball.y;
        BallVX[i] = ball.vx;
        BallVY[i] = ball.vy;
        BallMass[i] = ball.mass;
        BallDiameter[i] = ball.diameter;
        ++i;
    }
}

// One encounter and its outcome. A tolerance of 0 asks for exactly equal velocities, which suits
// the cases where nothing may change.
struct CollisionCase {
    // Becomes part of the test's name, so it must be made of letters, digits or underscores and be
    // unique within its suite.
    std::string name;
    Ball one, two;
    bool contact;
    long double vx1, vy1, vx2, vy2; // expected after the step
    long double tolerance;
};

// Lets the test framework print a failing case by its name instead of its raw bytes.
std::ostream &operator<<(std::ostream &out, const CollisionCase &c)
{
    return out << c.name;
}

class Collision : public ::testing::TestWithParam<CollisionCase>
{
};

TEST_P(Collision, GivesTheVelocitiesAfterTheStep)
{
    const CollisionCase &c = GetParam();
    place(c.one, c.two);
    // Asked before CollideBalls, because the answer depends on the velocities, which the collision
    // replaces. In the first case the corners are 102 apart now but 149 - 53 = 96 after the move,
    // less than the diameter of 100, so the balls count as touching.
    EXPECT_EQ(ballsTouchNext(), c.contact);
    CollideBalls();
    EXPECT_NEAR(BallVX[1], c.vx1, c.tolerance);
    EXPECT_NEAR(BallVY[1], c.vy1, c.tolerance);
    EXPECT_NEAR(BallVX[2], c.vx2, c.tolerance);
    EXPECT_NEAR(BallVY[2], c.vy2, c.tolerance);
    // Positions, sizes and masses are only read.
    EXPECT_EQ(BallX[1], Real48(c.one.x));
    EXPECT_EQ(BallY[2], Real48(c.two.y));
    EXPECT_EQ(BallMass[1], Real48(c.one.mass));
    EXPECT_EQ(BallDiameter[2], Real48(c.two.diameter));
}

// A tenth of AngleOf's 1e-6 term, so the vertical case can still tell its remainder of 1.1e-6 from
// 0.
constexpr long double Near = 1e-7L;

// The expected values follow the elastic exchange along the line of centres. For masses 1 and 8
// and a speed of -4, the light ball gets (1 - 8) / 9 * -4 = 28/9 and the heavy one 2 * 1 / 9 * -4
// = -8/9. In the glancing case the line runs at 45 degrees: the part (-2, -2) of (-4, 0) passes to
// ball 2 and ball 1 keeps (-2, 2).
INSTANTIATE_TEST_SUITE_P(
    Encounters, Collision,
    ::testing::Values(
        CollisionCase{"HeadOnEqualMassesExchange",
                      {152, 100, -3, 0},
                      {50, 100, 3, 0},
                      true,
                      3,
                      0,
                      -3,
                      0,
                      Near},
        CollisionCase{
            "HeadOnOneAtRestStops", {150, 100, -4, 0}, {50, 100, 0, 0}, true, 0, 0, -4, 0, Near},
        CollisionCase{"GlancingLeavesAtRightAngles",
                      {120, 120, -4, 0},
                      {50, 50, 0, 0},
                      true,
                      -2,
                      2,
                      -2,
                      -2,
                      Near},
        CollisionCase{"LightBallBouncesBack",
                      {150, 100, -4, 0, 1},
                      {50, 100, 0, 0, 8},
                      true,
                      28.0L / 9,
                      0,
                      -8.0L / 9,
                      0,
                      Near},
        CollisionCase{"HeavyBallMovesOn",
                      {150, 100, -4, 0, 8},
                      {50, 100, 0, 0, 1},
                      true,
                      -28.0L / 9,
                      0,
                      -64.0L / 9,
                      0,
                      Near},
        // The 1e-6 in AngleOf's divisor leaves a horizontal remainder, not 0.
        CollisionCase{"VerticalAlignmentKeepsARemainder",
                      {50, 152, 0, -5},
                      {50, 50, 0, 5},
                      true,
                      1.1e-6L,
                      5,
                      0.9e-6L,
                      -5,
                      Near},
        CollisionCase{"CoincidingCentresCountAsHorizontal",
                      {100, 100, 3, 2},
                      {100, 100, -1, 4},
                      true,
                      -1,
                      2,
                      3,
                      4,
                      1e-5L},
        CollisionCase{
            "BothAtRestStayAtRest", {100, 100, 0, 0}, {150, 100, 0, 0}, true, 0, 0, 0, 0, 0},
        // No test of approach: overlapping balls that separate are turned back together.
        CollisionCase{"MovingApartWhileOverlapping",
                      {140, 100, 3, 0},
                      {50, 100, 0, 0},
                      true,
                      0,
                      0,
                      3,
                      0,
                      Near},
        CollisionCase{
            "OverlappingNowButNotNext", {148, 100, 5, 0}, {50, 100, 0, 0}, false, 5, 0, 0, 0, 0},
        CollisionCase{"Apart", {400, 300, 1, -2}, {50, 50, -1, 3}, false, 1, -2, -1, 3, 0},
        // Next discs [150, 250) and [50, 150) touch at the rims without a common pixel.
        CollisionCase{"RimsSideBySide", {152, 100, -2, 0}, {50, 100, 0, 0}, false, -2, 0, 0, 0, 0},
        // Bounding squares overlapping by 29 pixels, discs apart: no box test.
        CollisionCase{
            "SquaresOverlapDiscsApart", {121, 121, 0, 0, 1}, {50, 50, 0, 0}, false, 0, 0, 0, 0, 0},
        CollisionCase{"MassesSummingToZeroChangeNothing",
                      {150, 100, -4, 1, 5},
                      {50, 100, 2, 3, -5},
                      true,
                      -4,
                      1,
                      2,
                      3,
                      0},
        CollisionCase{"ZeroMassesChangeNothing",
                      {150, 100, -4, 1, 0},
                      {50, 100, 2, 3, 0},
                      true,
                      -4,
                      1,
                      2,
                      3,
                      0}),
    [](const auto &info) { return info.param.name; });

// Balls too big for a disc of their own (hand-edited sizes) meet by their regions, with
// the same rule: a common pixel, not overlapping squares.
INSTANTIATE_TEST_SUITE_P(
    HugeBalls, Collision,
    ::testing::Values(CollisionCase{"HugeBallsThatOverlapMeet",
                                    {2000, 0, -3, 0, 1, 5000},
                                    {0, 0, 0, 0, 1, 5000},
                                    true,
                                    0,
                                    0,
                                    -3,
                                    0,
                                    Near},
                      // Squares overlapping by 1000 pixels each way; centres 5657 apart.
                      CollisionCase{"HugeSquaresOverlapDiscsApart",
                                    {4000, 4000, 0, 0, 1, 5000},
                                    {0, 0, 0, 0, 1, 5000},
                                    false,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0},
                      CollisionCase{"ASmallBallInsideAHugeOneMeetsIt",
                                    {2450, 2450, -4, 0, 1, 100},
                                    {0, 0, 0, 0, 1, 5000},
                                    true,
                                    0,
                                    0,
                                    -4,
                                    0,
                                    Near},
                      CollisionCase{"ASmallBallInAHugeOnesCornerMeetsNothing",
                                    {100, 100, 1, 1, 1, 100},
                                    {0, 0, 0, 0, 1, 5000},
                                    false,
                                    1,
                                    1,
                                    0,
                                    0,
                                    0}),
    [](const auto &info) { return info.param.name; });

// The corners start 73 apart and close by 1 a frame. The look ahead sees 72, 71 and then 70, so
// the third question is the first to be answered yes, after two moves from 123 to 121.
TEST(CollisionContact, FoundOnTheFirstFrameWithACommonPixel)
{
    // Diagonally, discs of diameter 100 first share pixels when the squares are 70 apart.
    place({123, 123, -1, -1}, {50, 50, 0, 0});
    int frame = 1;
    // The loop asks before it moves, so the balls stay where they were when contact was found. The
    // limit of 5 turns a contact that is never found into a failed comparison instead of an
    // endless loop.
    for (; frame <= 5 && !ballsTouchNext(); ++frame) {
        BallX[1] = BallX[1] + BallVX[1];
        BallY[1] = BallY[1] + BallVY[1];
    }
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(BallX[1], Real48(121));
}

TEST(CollisionContact, ExtremeStatesNeitherCrashNorPoison)
{
    // Hand-edited settings: huge positions and velocities, tiny or negative masses.
    const Ball cases[][2] = {
        {{30000, -30000, 30000, -30000, 9999, 200}, {-30000, 30000, -30000, 30000, -1, 50}},
        {{1e30L, 1e30L, -1e30L, 1e30L}, {1e30L, 1e30L, 1e30L, -1e30L}},
        {{100, 100, 0, 1e-30L, 1, 100}, {100, 100, 1e-30L, 0, 1, 100}},
    };
    // The last pair has coinciding centres and speeds of 1e-30, so both the line of centres and
    // the squared speeds are close to nothing. The outcome is asked only to be finite, since an
    // infinity or NaN in a velocity would pass into the position at the next move.
    for (const auto &pair : cases) {
        place(pair[0], pair[1]);
        CollideBalls();
        for (int i : {1, 2}) {
            EXPECT_TRUE(std::isfinite(BallVX[i]));
            EXPECT_TRUE(std::isfinite(BallVY[i]));
        }
    }
}

struct AngleCase {
    long double x, y, angle;
};

TEST(AngleOf, GivesTheBentDirections)
{
    // The angles run from 0 up to 2 Pi, and the 1e-6 bends them towards the horizontal. For (1, 1)
    // the angle is atan(1 / 1.000001), about Pi / 4 - 5e-7, as the slope of atan at 1 is one half;
    // (-1, -1) gives the same plus Pi. The tolerance of 1e-11 is far below the bend, so an angle
    // without it fails.
    const AngleCase cases[] = {
        {0, 0, 0},
        {1, 0, 0},
        {-1, 0, Pi},
        {0, 1, Pi / 2 - 1e-6L},
        {0, -1, 3 * Pi / 2 + 1e-6L},
        {1, 1, Pi / 4 - 5e-7L},
        {1, -1, 7 * Pi / 4 + 5e-7L},
        {-1, -1, 5 * Pi / 4 - 5e-7L},
    };
    for (const AngleCase &c : cases)
        EXPECT_NEAR(AngleOf(c.x, c.y), c.angle, 1e-11L) << c.x << ", " << c.y;
}

// The error is measured relative to the result, since the arguments spread over sixty powers of
// ten. An absolute limit would say nothing about the tiny ones, where the arctangent is nearly the
// argument itself.
TEST(Arctangent, AgreesWithTheLibraryToTheLastBits)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> exponent(-30, 30);
    for (int n = 0; n < 20000; ++n) {
        // The exponent is drawn evenly, so small and large magnitudes come up equally often; the
        // sign changes with n.
        const long double z = std::copysign(std::pow(10.0L, exponent(random)), n % 2 ? 1 : -1);
        const long double expected = std::atan(z);
        EXPECT_LE(std::fabs(arctangent(z) - expected), 4 * std::fabs(expected) * 0x1p-64L) << z;
    }
    // For 0 the allowed error is 0 too, so the result must be exactly zero. 1e-4000 and 1e4000 lie
    // outside the range of double and would be lost if the value passed through one.
    for (long double z : {0.0L, 1.0L / 16, 1.0L / 8, 0.5L, 1.0L, 9.0L / 16, 1e-4000L, 1e4000L})
        EXPECT_LE(std::fabs(arctangent(z) - std::atan(z)), 4 * std::atan(z) * 0x1p-64L) << z;
    EXPECT_EQ(arctangent(std::numeric_limits<long double>::infinity()), Pi / 2);
    EXPECT_TRUE(std::isnan(arctangent(std::numeric_limits<long double>::quiet_NaN())));
    // -0.0 compares equal to 0.0, so the sign bit has to be asked for.
    EXPECT_TRUE(std::signbit(arctangent(-0.0L)));
}

// Random configurations in the dialog's ranges. The response works with the angle of
// the line of centres that AngleOf gives; the velocities' own angles carry AngleOf's
// bend of about 1e-6, which bounds how closely the vectors follow the ideal exchange.
class RandomCollisions
{
public:
    // Puts a new configuration into the ball state.
    void next()
    {
        // Sizes 1 to 4 give diameters from 50 to 200.
        std::uniform_int_distribution<int> size(1, 4);
        std::uniform_int_distribution<int> mass(1, 9999);
        std::uniform_real_distribution<long double> position(0, 1700);
        std::uniform_real_distribution<long double> speed(-10, 10);
        for (int i : {1, 2}) {
            BallDiameter[i] = 50 * size(random_);
            BallMass[i] = mass(random_);
            BallX[i] = position(random_);
            BallY[i] = position(random_) * 0.5L;
            BallVX[i] = speed(random_);
            BallVY[i] = speed(random_);
        }
        // Centre of ball 1 minus centre of ball 2, at the present positions. The axis is fixed
        // here and kept while the velocities change, so the parts before and after a response are
        // measured along the same line.
        const long double dx =
            ((BallX[1] + BallDiameter[1] / 2.0L) - BallX[2]) - BallDiameter[2] / 2.0L;
        const long double dy =
            ((BallY[1] + BallDiameter[1] / 2.0L) - BallY[2]) - BallDiameter[2] / 2.0L;
        const long double along = AngleOf(dx, dy);
        alongX_ = std::cos(along);
        alongY_ = std::sin(along);
    }

    // The velocity's part along the line of centres and, below, the part at right angles to it.
    // For a vertical line with alongX_ = 0 and alongY_ = 1, these are vy and -vx.
    long double along(int i) const { return BallVX[i] * alongX_ + BallVY[i] * alongY_; }
    long double across(int i) const { return BallVY[i] * alongX_ - BallVX[i] * alongY_; }
    long double Energy() const
    {
        return BallMass[1] * (BallVX[1] * BallVX[1] + BallVY[1] * BallVY[1]) / 2 +
               BallMass[2] * (BallVX[2] * BallVX[2] + BallVY[2] * BallVY[2]) / 2;
    }

private:
    // A fixed seed, so that a failing configuration comes back under the same n on the next run
    // with the same library.
    std::mt19937 random_{20240601};
    long double alongX_ = 0, alongY_ = 0;
};

// An elastic collision keeps energy and momentum, leaves the parts across the line alone and
// reverses the relative speed along it. The limits on velocities allow for the bend, and the one
// on momentum grows with the masses; energy is held to 1e-10 of itself.
TEST(CollisionProperties, ConserveEnergyAndMomentumAndUndoThemselves)
{
    constexpr long double Bend = 1e-5L;
    RandomCollisions state;
    for (int n = 0; n < 3000; ++n) {
        state.next();
        // Taken before the response, which overwrites the velocities that these values are
        // computed from.
        const long double m1 = BallMass[1], m2 = BallMass[2];
        const long double energy = state.Energy();
        const long double momentum = m1 * state.along(1) + m2 * state.along(2);
        const long double across1 = state.across(1), across2 = state.across(2);
        const long double relative = state.along(1) - state.along(2);
        const Real48 vx1 = BallVX[1], vy1 = BallVY[1], vx2 = BallVX[2], vy2 = BallVY[2];

        collisionResponse();
        EXPECT_NEAR(state.Energy(), energy, energy * 1e-10L) << n;
        EXPECT_NEAR(m1 * state.along(1) + m2 * state.along(2), momentum, (m1 + m2) * Bend) << n;
        EXPECT_NEAR(state.across(1), across1, Bend) << n;
        EXPECT_NEAR(state.across(2), across2, Bend) << n;
        EXPECT_NEAR(state.along(1) - state.along(2), -relative, 2 * Bend) << n;

        // The positions have not moved, so a second response works on the same line and reverses
        // the relative speed again, which must bring back the starting velocities.
        collisionResponse();
        EXPECT_NEAR(BallVX[1], vx1, 2 * Bend) << n;
        EXPECT_NEAR(BallVY[1], vy1, 2 * Bend) << n;
        EXPECT_NEAR(BallVX[2], vx2, 2 * Bend) << n;
        EXPECT_NEAR(BallVY[2], vy2, 2 * Bend) << n;
        // Stops at the first failing configuration, so that a fault does not report itself
        // thousands of times.
        if (::testing::Test::HasFailure())
            break;
    }
}

TEST(CollisionReproducibility, GivesTheSameBitsAsExactArithmetic)
{
    // The response evaluated in exact arithmetic with the same 48-bit stores gives these
    // values; any processor or library that rounds differently shows here.
    place({120.25L, 131.5L, -3.7L, 1.3L, 17, 150}, {50.5L, 60.125L, 2.9L, -0.6L, 4, 100});
    collisionResponse();
    // Compared without a tolerance. Each constant has ten hexadecimal digits, the first of them 8
    // or more, which makes the forty significant bits of a Real48.
    EXPECT_EQ(BallVX[1], -0xb.4de947003p-2L);
    EXPECT_EQ(BallVY[1], 0x8.c16fad83dp-2L);
    EXPECT_EQ(BallVX[2], -0xd.06b5ee872p-4L);
    EXPECT_EQ(BallVY[2], -0x8.c173dd0f9p-1L);
    EXPECT_EQ(AngleOf(-3.7L, 1.3L), 0xb.3700f26c2p-2L);
    EXPECT_EQ(AngleOf(2.9L, -0.6L), 0xc.2888a1018p-1L);
}

} // namespace
