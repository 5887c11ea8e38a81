#include "engine/Engine.h"

void StepFrame() {}
