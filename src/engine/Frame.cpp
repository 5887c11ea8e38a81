#include "engine/Engine.h"

#include "core/Numeric.h"
#include "core/Random.h"
#include "core/State.h"
#include "engine/DayClock.h"
#include "engine/DrawModes.h"
#include "engine/SaverWindow.h"
#include "raster/Colours.h"
#include "raster/Disc.h"
#include "raster/MemoryContext.h"
#include "raster/Region.h"
#include "raster/WindowContext.h"

#include <array>
#include <cmath>
#include <optional>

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

void holdSpeed(Real48 &velocity)
{
    const long double v = velocity;
    if (std::isnan(v))
        velocity = 0.0L;
    else if (v > MaxSpeed)
        velocity = MaxSpeed;
    else if (v < -MaxSpeed)
        velocity = -MaxSpeed;
}

QRect screen()
{
    return QRect(0, 0, ScreenWidth, ScreenHeight);
}

// A ball's pixels: its disc, whose shape is made once for each size; or, for a disc too
// large to keep a shape of, the part of its region on the screen, which alone is drawn.
struct BallArea {
    std::optional<Disc> disc;
    Region region;
};

// Right and bottom are rounded sums, not sums of rounded values.
BallArea ballAreaOf(int i)
{
    const int left = Round(BallX[i]), top = Round(BallY[i]);
    const int right = Round(BallX[i] + BallDiameter[i]);
    const int bottom = Round(BallY[i] + BallDiameter[i]);
    BallArea area{Disc::inscribed(left, top, right, bottom), Region()};
    if (!area.disc)
        area.region = Region::ellipse(left, top, right, bottom, screen());
    return area;
}

Region regionOf(const BallArea &area)
{
    return area.disc ? area.disc->toRegion(screen()) : area.region;
}

void checkersStep()
{
    WindowContext dc(Scrn->surface());
    MemoryContext memory(dc);
    // The picture changes half-way through every ten-second period of the day.
    const int n = Round(dayFraction() * PeriodsPerDay);
    const int k = n % 2 + 1;
    memory.select(BallBitmap[k]);
    const int x = SquareSize * Random(ScreenWidth / SquareSize);
    const int y = SquareSize * Random(ScreenHeight / SquareSize);
    dc.selectClip(Region::rect(x, y, x + SquareSize, y + SquareSize));
    dc.blit(screen(), memory, QPoint(0, 0));
}

// One ball's step; other is the other ball's disc as it stands now, which a mode that
// erases cuts out of the black fill. Gives back the ball's new disc.
BallArea ballStep(int i, const DrawModeTraits &mode, const BallArea &other)
{
    WindowContext dc(Scrn->surface());
    MemoryContext memory(dc);
    memory.select(BallBitmap[i]);

    holdSpeed(BallVX[i]);
    holdSpeed(BallVY[i]);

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

    if (mode.placesAtRandom) {
        const int r = Round(BallDiameter[i]);
        BallX[i] = Random(ScreenWidth - r - 1) + 1;
        BallY[i] = Random(ScreenHeight - r - 1) + 1;
    }

    BallArea ball = ballAreaOf(i);
    if (mode.erasesOutsideBalls) {
        if (ball.disc && other.disc) {
            const std::array<Disc, 2> keep{*ball.disc, *other.disc};
            dc.fillBlackOutside(keep);
        } else {
            dc.fill(Region::rect(screen()).subtracted(regionOf(ball)).subtracted(regionOf(other)),
                    Black);
        }
    }
    if (ball.disc)
        dc.selectClip(*ball.disc);
    else
        dc.selectClip(ball.region);
    dc.blit(screen(), memory, QPoint(0, 0));
    return ball;
}

} // namespace

void StepFrame()
{
    const DrawModeTraits &mode = drawModeOf(SaverSettings.Mode);
    if (mode.drawsSquares) {
        checkersStep();
        return;
    }
    CollideBalls();
    // Ball 1's step sees ball 2 where the last frame left it, ball 2's sees ball 1 moved.
    const BallArea first = ballStep(1, mode, mode.erasesOutsideBalls ? ballAreaOf(2) : BallArea());
    ballStep(2, mode, first);
    UpdateProgress();
}

} // namespace caromba
