#include "engine/Engine.h"

void CollideBalls() {}
