#include "engine/Collision.h"

#include "core/Numeric.h"
#include "core/State.h"
#include "engine/Arctangent.h"
#include "engine/Engine.h"
#include "raster/Region.h"

#include <cmath>
#include <numbers>

namespace caromba
{

namespace
{

constexpr long double Pi = std::numbers::pi_v<long double>;

// The disc a ball would cover after moving by its present velocity: each bound is a sum
// rounded on its own, so right and bottom are not left + diameter of rounded values.
Region NextDisc(int i)
{
    const int left = Round(BallX[i] + BallVX[i]);
    const int top = Round(BallY[i] + BallVY[i]);
    const int right = Round(BallX[i] + BallVX[i] + BallDiameter[i]);
    const int bottom = Round(BallY[i] + BallVY[i] + BallDiameter[i]);
    return Region::Ellipse(left, top, right, bottom);
}

} // namespace

Real48 AngleOf(Real48 x, Real48 y)
{
    const long double t = Arctangent(y / (std::fabs(x) + 0.000001L));
    if (x < 0.0L)
        return Pi - t;
    if (y < 0.0L)
        return t + 2.0L * Pi;
    return t;
}

bool BallsTouchNext()
{
    const Region disc1 = NextDisc(1);
    const Region disc2 = NextDisc(2);
    return !disc1.intersected(disc2).isEmpty();
}

void CollisionResponse()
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
    if (BallsTouchNext())
        CollisionResponse();
}

} // namespace caromba
