#include "engine/Engine.h"

void InitScene() {}
