#include "engine/Engine.h"

#include "core/Numeric.h"
#include "core/Random.h"
#include "core/State.h"
#include "engine/DayClock.h"
#include "engine/SaverWindow.h"
#include "raster/Colours.h"
#include "raster/MemoryContext.h"
#include "raster/Region.h"
#include "raster/WindowContext.h"

#include <cmath>

namespace caromba
{

namespace
{

constexpr long double PeriodsPerDay = 8640.0L;
constexpr int SquareSize = 16;
constexpr long double Edge = 0.0L;
constexpr long double FrictionFactor = 0.0001L;
constexpr long double GravityFactor = 0.005L;

// No speed that settings within the dialog's ranges give comes near this; beyond it a
// ball would cross the whole 16-bit coordinate space in one frame. Settings from a
// hand-edited profile (negative masses, friction far beyond its range) could otherwise
// drive a velocity past every bound, or to no number at all, and with it the position.
constexpr long double MaxSpeed = 65536.0L;

void HoldSpeed(Real48 &velocity)
{
    const long double v = velocity;
    if (std::isnan(v))
        velocity = 0.0L;
    else if (v > MaxSpeed)
        velocity = MaxSpeed;
    else if (v < -MaxSpeed)
        velocity = -MaxSpeed;
}

QRect Screen()
{
    return QRect(0, 0, ScreenWidth, ScreenHeight);
}

// The ball's disc; right and bottom are rounded sums, not sums of rounded values. Only
// the part on the screen is ever drawn, so only that part is made.
Region BallRegion(int i)
{
    return Region::Ellipse(Round(BallX[i]), Round(BallY[i]), Round(BallX[i] + BallDiameter[i]),
                           Round(BallY[i] + BallDiameter[i]), Screen());
}

void CheckersStep()
{
    WindowContext dc(Scrn->Surface());
    MemoryContext memory(dc);
    // The picture changes half-way through every ten-second period of the day.
    const int n = Round(DayFraction() * PeriodsPerDay);
    const int k = n % 2 + 1;
    memory.select(BallBitmap[k]);
    const int x = SquareSize * Random(ScreenWidth / SquareSize);
    const int y = SquareSize * Random(ScreenHeight / SquareSize);
    dc.selectClip(Region::Rect(x, y, x + SquareSize, y + SquareSize));
    dc.blit(Screen(), memory, QPoint(0, 0));
}

// One ball's step; other is the other ball's disc as it stands now, which the Normal
// mode cuts out of the black fill. Gives back the ball's new disc.
Region BallStep(int i, const Region &other)
{
    WindowContext dc(Scrn->Surface());
    MemoryContext memory(dc);
    memory.select(BallBitmap[i]);

    HoldSpeed(BallVX[i]);
    HoldSpeed(BallVY[i]);

    const long double d = BallDiameter[i];
    {
        const long double x = BallX[i], vx = BallVX[i];
        if (!(x + vx > Edge && (x + d) + vx < ScreenWidth))
            BallVX[i] = -vx;
    }
    {
        const long double y = BallY[i], vy = BallVY[i];
        if (!(y + vy > Edge && (y + d) + vy < ScreenHeight))
            BallVY[i] = -vy;
    }

    BallX[i] = BallX[i] + BallVX[i];
    BallY[i] = BallY[i] + BallVY[i];

    BallVX[i] = BallVX[i] - BallVX[i] * (SaverSettings.Friction * FrictionFactor);
    BallVY[i] = BallVY[i] - BallVY[i] * (SaverSettings.Friction * FrictionFactor);
    BallVY[i] = BallVY[i] + SaverSettings.Gravity * GravityFactor;

    if (SaverSettings.ModeIs(DrawMode::Spotty)) {
        const int r = Round(BallDiameter[i]);
        BallX[i] = Random(ScreenWidth - r - 1) + 1;
        BallY[i] = Random(ScreenHeight - r - 1) + 1;
    }

    const Region ball = BallRegion(i);
    if (SaverSettings.ModeIs(DrawMode::Normal)) {
        const Region background = Region::Rect(Screen()).subtracted(ball).subtracted(other);
        dc.fill(background, Black);
    }
    dc.selectClip(ball);
    dc.blit(Screen(), memory, QPoint(0, 0));
    return ball;
}

} // namespace

void StepFrame()
{
    if (SaverSettings.ModeIs(DrawMode::Checkers)) {
        CheckersStep();
        return;
    }
    CollideBalls();
    // Ball 1's step sees ball 2 where the last frame left it, ball 2's sees ball 1 moved.
    const Region first =
        BallStep(1, SaverSettings.ModeIs(DrawMode::Normal) ? BallRegion(2) : Region());
    BallStep(2, first);
    UpdateProgress();
}

} // namespace caromba
