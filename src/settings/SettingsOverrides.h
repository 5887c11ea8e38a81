#pragma once

#include "core/SaverSettingsRecord.h"

#include <cstdint>
#include <optional>
#include <string>

namespace caromba
{

// Settings that the command line fixes for one run. They win over CONTROL.INI each time
// LoadSettings reads it, and nothing ever stores them.
struct SettingsOverrides {
    std::optional<std::string> BMP1;
    std::optional<std::string> BMP2;
    std::optional<std::int16_t> Gravity;
    std::optional<std::int16_t> Friction;
    std::optional<bool> ShowProgress;
    std::optional<std::int16_t> Mode;

    void applyTo(SaverSettingsRecord &settings) const;
    bool operator==(const SettingsOverrides &) const = default;
};

// The overrides of this run (none unless set).
void setSettingsOverrides(SettingsOverrides overrides);
const SettingsOverrides &currentSettingsOverrides();

} // namespace caromba
