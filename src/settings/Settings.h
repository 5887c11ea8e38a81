#pragma once

// Reads every field of SaverSettings from CONTROL.INI, the current values as defaults.
void LoadSettings();

// Writes every field of SaverSettings to CONTROL.INI; throws when a write is refused.
void SaveSettings();
