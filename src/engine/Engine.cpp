/*
 * Four functions at global scope, whose empty bodies leave all state unchanged.
 */
#include "engine/Engine.h"

void InitScene() {}

void StepFrame() {}

void CollideBalls() {}

void UpdateProgress() {}
