#pragma once

#include <optional>
#include <string>

// Reads every field of SaverSettings from CONTROL.INI, the current values as defaults.
void LoadSettings();

// Writes every field of SaverSettings to CONTROL.INI; throws when a write is refused.
void SaveSettings();

// Uses this file instead of the user's CONTROL.INI (the headless renderer's --profile),
// or the user's own again with std::nullopt.
void SetControlIniPath(std::optional<std::string> path);

// Applies one key's text to SaverSettings as LoadSettings reads it; false for a key
// that is not one of the settings.
bool SetSettingFromText(const std::string &key, const std::string &text);
