#include "engine/Collision.h"

#include "core/Numeric.h"
#include "core/State.h"
#include "engine/Arctangent.h"
#include "engine/Engine.h"
#include "raster/Disc.h"
#include "raster/Region.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace caromba
{

namespace
{

constexpr long double Pi = std::numbers::pi_v<long double>;

// The rectangle of the disc a ball would cover after moving by its present velocity: each
// bound is a sum rounded on its own, so right and bottom are not left + diameter of
// rounded values.
struct Bounds {
    int left, top, right, bottom;
};

Bounds nextBounds(int i)
{
    return {Round(BallX[i] + BallVX[i]), Round(BallY[i] + BallVY[i]),
            Round(BallX[i] + BallVX[i] + BallDiameter[i]),
            Round(BallY[i] + BallVY[i] + BallDiameter[i])};
}

bool overlap(const Bounds &a, const Bounds &b)
{
    return a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom &&
           std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

} // namespace

Real48 AngleOf(Real48 x, Real48 y)
{
    const long double t = arctangent(y / (std::fabs(x) + 0.000001L));
    if (x < 0.0L)
        return Pi - t;
    if (y < 0.0L)
        return t + 2.0L * Pi;
    return t;
}

bool ballsTouchNext()
{
    const Bounds b1 = nextBounds(1), b2 = nextBounds(2);
    // Discs whose squares are apart are apart; only near ones are looked at pixel by pixel.
    if (!overlap(b1, b2))
        return false;
    const std::optional<Disc> disc1 = Disc::inscribed(b1.left, b1.top, b1.right, b1.bottom);
    const std::optional<Disc> disc2 = Disc::inscribed(b2.left, b2.top, b2.right, b2.bottom);
    if (disc1 && disc2)
        return disc1->intersects(*disc2);
    return !Region::ellipse(b1.left, b1.top, b1.right, b1.bottom)
                .intersected(Region::ellipse(b2.left, b2.top, b2.right, b2.bottom))
                .isEmpty();
}

void collisionResponse()
{
    const long double m1 = BallMass[1];
    const long double m2 = BallMass[2];
    // Only a hand-edited profile reaches this; the exchange has no defined result there.
    if (m1 + m2 == 0.0L)
        return;

    // Everything below comes from the state as the step found it; nothing is stored into
    // the ball arrays before the four new velocities, so ball 2's result never sees
    // ball 1's new velocity.
    const Real48 dx = ((BallX[1] + BallDiameter[1] / 2.0L) - BallX[2]) - BallDiameter[2] / 2.0L;
    const Real48 dy = ((BallY[1] + BallDiameter[1] / 2.0L) - BallY[2]) - BallDiameter[2] / 2.0L;
    const Real48 phi = AngleOf(dx, dy) - Pi / 2.0L;
    const Real48 a1 = AngleOf(BallVX[1], BallVY[1]);
    const Real48 a2 = AngleOf(BallVX[2], BallVY[2]);
    const long double s1 = std::sqrt(BallVX[1] * BallVX[1] + BallVY[1] * BallVY[1]);
    const long double s2 = std::sqrt(BallVX[2] * BallVX[2] + BallVY[2] * BallVY[2]);

    // u across the line of centres, w along it (positive from ball 2 towards ball 1).
    const Real48 u1 = s1 * std::cos(a1 - phi);
    const Real48 u2 = s2 * std::cos(a2 - phi);
    const Real48 w1 = s1 * std::sin(a1 - phi);
    const Real48 w2 = s2 * std::sin(a2 - phi);

    const Real48 w1New = ((m1 - m2) * w1 + 2.0L * m2 * w2) / (m1 + m2);
    const Real48 w2New = ((m2 - m1) * w2 + 2.0L * m1 * w1) / (m1 + m2);

    BallVX[1] = u1 * std::cos(phi) + w1New * std::cos(phi + Pi / 2.0L);
    BallVY[1] = u1 * std::sin(phi) + w1New * std::sin(phi + Pi / 2.0L);
    BallVX[2] = u2 * std::cos(phi) + w2New * std::cos(phi + Pi / 2.0L);
    BallVY[2] = u2 * std::sin(phi) + w2New * std::sin(phi + Pi / 2.0L);
}

void CollideBalls()
{
    if (ballsTouchNext())
        collisionResponse();
}

} // namespace caromba
