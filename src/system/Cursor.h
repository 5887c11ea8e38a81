#pragma once

namespace caromba
{

// The cursor display counter: the pointer is visible while the counter is 0 or more.
// Each call raises (true) or lowers (false) it by one and returns the new value.
int ShowCursor(bool show);

// The counter as it stands, and a way to put it anywhere (tests, a fresh start).
int cursorCounter();
void setCursorCounter(int value);

} // namespace caromba
