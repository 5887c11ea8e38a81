/*
 * Defines the shared state; until other code writes it, sizes and ball values are zero and bitmap
 * pointers null.
 */
#include "core/State.h"

namespace caromba
{

SaverSettingsRecord SaverSettings;
bool TestMode = false;
std::int16_t ScreenWidth = 0;
std::int16_t ScreenHeight = 0;
BallArray<Real48> BallX;
BallArray<Real48> BallY;
BallArray<Real48> BallVX;
BallArray<Real48> BallVY;
BallArray<Real48> BallDiameter;
BallArray<Real48> BallMass;
BallArray<const Bitmap *> BallBitmap;

} // namespace caromba
