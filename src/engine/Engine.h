#pragma once

#include <QSize>

namespace caromba
{

// The longest side of the field the saver covers: its coordinates are 16-bit.
constexpr int MaxFieldSide = 32767;

// Throws when the two backdrops of a field (the screen or host window) of this size could
// not be held: more pixels than a picture may have (MaxBitmapPixels), or a side longer
// than MaxFieldSide. The window checks it before it takes the field's size.
void checkFieldSize(QSize field);

// The saver engine's routines. They work on the program-wide state and reach the saver
// window through Scrn.

// Seeds the generator, reads the settings (unless TestMode), measures the screen,
// gives both balls their start values and builds the two backdrops.
void InitScene();

// Advances the animation by one frame and draws it.
void StepFrame();

// Lets the balls bounce off each other.
void CollideBalls();

// Writes the nine progress labels.
void UpdateProgress();

} // namespace caromba
