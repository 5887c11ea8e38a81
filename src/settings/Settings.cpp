#include "settings/Settings.h"

void LoadSettings() {}

void SaveSettings() {}

void SetControlIniPath(std::optional<std::string>) {}

bool SetSettingFromText(const std::string &, const std::string &) { return false; }
