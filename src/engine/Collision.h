#pragma once

#include "core/Real48.h"

namespace caromba
{

// The parts of the ball collision, apart for testing; CollideBalls (Engine.h) runs them.

// The direction of the vector (x, y) in radians from 0 up to 2 pi, measured from the
// positive x axis towards the positive y axis (clockwise on the screen). The divisor
// |x| + 1e-6 keeps x = 0 defined and bends every direction slightly off the exact one.
Real48 AngleOf(Real48 x, Real48 y);

// Whether the two balls, each moved on by its present velocity, would share a pixel of
// the discs that drawing paints.
bool ballsTouchNext();

// Replaces both velocities by those after an elastic collision of the two discs, from
// the ball state as it stands; masses whose sum is 0 leave the velocities alone.
void collisionResponse();

} // namespace caromba
