/*
 * Checks the two steps that put numbers on the screen: realText, which turns a long double into
 * caption text, and UpdateProgress, which reads the ball globals and writes nine captions. The
 * realText tests compare texts directly, some under another numeric locale that a guard object
 * sets and puts back. The UpdateProgress tests point the global Scrn at a fake window, fill ball
 * slots 1 and 2, call UpdateProgress and then read what the window recorded. Scrn and the ball
 * arrays are shared state, so both have to be set before the call.
 */
#include "core/State.h"
#include "engine/Engine.h"
#include "engine/RealText.h"
#include "engine/SaverWindow.h"

#include "fake_saver_window.h"

#include <gtest/gtest.h>

#include <QString>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace caromba;

namespace
{

struct TextCase {
    long double value;
    const char *text;
};

TEST(RealText, RoundsToTwoDecimalsHalvesAwayFromZero)
{
    // The small negatives guard the sign: -0.00390625 rounds to zero and has to read "0.00", not
    // "-0.00".
    const TextCase cases[] = {
        {60, "60.00"},
        {70, "70.00"},
        {-5, "-5.00"},
        {0.125L, "0.13"},
        {-0.125L, "-0.13"},
        {-0.00390625L, "0.00"},
        {120.5L, "120.50"},
        {0, "0.00"},
        {-0.0L, "0.00"},
        {0.005L, "0.01"},
        {-0.0049L, "0.00"},
        {1.005L, "1.01"},
        {2.675L, "2.68"},
        {0.1249999999999999L, "0.12"},
        // Just below a half in binary, but a half at 18 significant digits.
        {std::nextafter(0.125L, 0.0L), "0.13"},
        {-12345678.9L, "-12345678.90"},
        {99999999.995L, "100000000.00"},
        {3.14159L, "3.14"},
    };
    // The cast serves the failure message only.
    for (const TextCase &c : cases)
        EXPECT_EQ(realText(c.value).toStdString(), c.text) << static_cast<double>(c.value);
}

TEST(RealText, NeverFailsOnValuesBeyondTheSaversRange)
{
    constexpr long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_EQ(realText(std::numeric_limits<long double>::quiet_NaN()), "NAN");
    EXPECT_EQ(realText(inf), "INF");
    EXPECT_EQ(realText(-inf), "-INF");
    // The switch to exponent form looks at the value before rounding: 99999999.995 still reads
    // "100000000.00" in the table above, while 1e8 itself does not stay in fixed form.
    EXPECT_EQ(realText(1e8L), "1.00e+08");
    // This value needs a long double with a wider exponent than a double has; passing through
    // double on the way would give "-INF".
    EXPECT_EQ(realText(-1e4000L), "-1.00e+4000");
    EXPECT_EQ(realText(std::numeric_limits<long double>::denorm_min()), "0.00");
}

// Sets LC_NUMERIC for one test and puts the previous one back.
class NumericLocale
{
public:
    // With a null name setlocale only reports the current locale. The answer is copied into a
    // string because a later setlocale call may overwrite the returned text.
    explicit NumericLocale(const char *name) : previous_(std::setlocale(LC_NUMERIC, nullptr))
    {
        // An unknown name gives null and leaves the locale as it was, so the destructor is right
        // in either case.
        active_ = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

TEST(RealText, UsesTheLocalesDecimalPointWithoutGrouping)
{
    NumericLocale german("de_DE.UTF-8");
    if (!german.active())
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    EXPECT_EQ(realText(-5), "-5,00");
    // With grouping this would read "1.234.567,13".
    EXPECT_EQ(realText(1234567.125L), "1234567,13");
    EXPECT_EQ(realText(1e9L), "1,00e+09");
}

TEST(RealText, FallsBackToAPointInTheCLocale)
{
    NumericLocale plain("C");
    EXPECT_EQ(realText(0.125L), "0.13");
}

class UpdateProgressTest : public ::testing::Test
{
protected:
    // UpdateProgress finds its window through this global. TearDown clears it so that no pointer
    // to a destroyed fixture remains.
    void SetUp() override { Scrn = &window; }
    void TearDown() override { Scrn = nullptr; }

    // The arrays are globals and keep their values between tests, so a test sets both balls before
    // it updates.
    static void setBall(int i, long double x, long double y, long double vx, long double vy,
                        long double diameter, long double mass)
    {
        BallX[i] = x;
        BallY[i] = y;
        BallVX[i] = vx;
        BallVY[i] = vy;
        BallDiameter[i] = diameter;
        BallMass[i] = mass;
    }

    FakeSaverWindow window;
};

TEST_F(UpdateProgressTest, WritesTheNineLabelsInOrderEveryFrame)
{
    // Positions are shown at the ball's centre, the stored corner plus half the diameter: 10 + 50
    // = 60 and 300.25 + 25 = 325.25. Energy is the sum of m * v² / 2: 8 * 25 / 2 + 1 * 41 / 2 =
    // 120.5.
    setBall(1, 10, 20, 3, 4, 100, 8);
    setBall(2, 300.25L, 140, -5, -4, 50, 1);
    UpdateProgress();
    const std::vector<std::pair<ProgressLabel, QString>> expected = {
        {ProgressLabel::xPos1, "60.00"},   {ProgressLabel::yPos1, "70.00"},
        {ProgressLabel::xVel1, "3.00"},    {ProgressLabel::yVel1, "4.00"},
        {ProgressLabel::xPos2, "325.25"},  {ProgressLabel::yPos2, "165.00"},
        {ProgressLabel::xVel2, "-5.00"},   {ProgressLabel::yVel2, "-4.00"},
        {ProgressLabel::Energy, "120.50"},
    };
    EXPECT_EQ(window.writes, expected);

    // Nothing changed, yet every label is written again: the window decides on repaints.
    UpdateProgress();
    // The size has to be certain before the comparison below starts at the tenth entry.
    ASSERT_EQ(window.writes.size(), 18u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), window.writes.begin() + 9));
}

TEST_F(UpdateProgressTest, ShowsVelocitiesAndEnergyAsTheyAre)
{
    // Rounding belongs to the caption alone: energy worked out from the shown 0.13 and 0.00 would
    // be 84.49 instead of 78.19.
    setBall(1, 0, 0, 0.125L, -0.00390625L, 200, 9999);
    setBall(2, 0, 0, 0, 0, 50, 1);
    UpdateProgress();
    EXPECT_EQ(window.Caption(ProgressLabel::xVel1), "0.13");
    EXPECT_EQ(window.Caption(ProgressLabel::yVel1), "0.00");
    // 9999 * (0.015625 + 0.0000152587890625) / 2
    EXPECT_EQ(window.Caption(ProgressLabel::Energy), "78.19");

    setBall(1, 0, 0, 0, 0, 200, 9999);
    UpdateProgress();
    EXPECT_EQ(window.Caption(ProgressLabel::Energy), "0.00");
}

TEST_F(UpdateProgressTest, LeavesTheBallStateAlone)
{
    setBall(1, 10.5L, 20, 3, 4, 100, 8);
    setBall(2, 1, 2, -5, -4, 50, 1);
    UpdateProgress();
    // A centre written back would show here as 60.5.
    EXPECT_EQ(BallX[1], Real48(10.5L));
    EXPECT_EQ(BallVY[2], Real48(-4));
    EXPECT_EQ(BallMass[1], Real48(8));
}

} // namespace
