#pragma once

// The program-wide state that the saver's parts share. It lives for the whole run.

#include "core/BallArray.h"
#include "core/Real48.h"
#include "core/SaverSettingsRecord.h"

#include <cstdint>

namespace caromba
{

class Bitmap;

extern SaverSettingsRecord SaverSettings;

// True only while the setup dialog's Test button runs a saver window.
extern bool TestMode;

// The size of the field the saver covers, taken at every scene set-up.
extern std::int16_t ScreenWidth;
extern std::int16_t ScreenHeight;

// Ball state; ball i's other ball is 3 - i.
extern BallArray<Real48> BallX; // left edge of the bounding square
extern BallArray<Real48> BallY; // top edge of the bounding square
extern BallArray<Real48> BallVX;
extern BallArray<Real48> BallVY;
extern BallArray<Real48> BallDiameter;
extern BallArray<Real48> BallMass;

// The backdrops seen through the balls, borrowed from the saver window's Image1 and Image2.
extern BallArray<const Bitmap *> BallBitmap;

} // namespace caromba
