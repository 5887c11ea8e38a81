#pragma once

namespace caromba
{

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
