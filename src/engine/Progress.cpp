#include "engine/Engine.h"

void UpdateProgress() {}
