#include "settings/Settings.h"

void LoadSettings() {}

void SaveSettings() {}
