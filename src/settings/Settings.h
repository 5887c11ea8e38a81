#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace caromba
{

class ProfileStore;

// Reads every field of SaverSettings from CONTROL.INI, the current values as defaults;
// then this run's command-line overrides win (SettingsOverrides.h).
void LoadSettings();

// Writes every field of SaverSettings to CONTROL.INI in one replace of the file; throws
// ProfileWriteError when the write is refused, and the file is then unchanged.
void SaveSettings();

// Uses this file instead of the user's CONTROL.INI (the headless renderer's --profile),
// or the user's own again with std::nullopt.
void setControlIniPath(std::optional<std::string> path);

// Applies one key's text to SaverSettings as LoadSettings reads it from a "key=text" line;
// false for a key that is not one of the settings. Keys match without regard to case.
bool setSettingFromText(const std::string &key, const std::string &text);

// LoadSettings and SaveSettings through a given profile; fileName names it in the error.
void loadSettingsFrom(const ProfileStore &profile);
void saveSettingsTo(ProfileStore &profile, const std::string &fileName);

} // namespace caromba
