/*
 * Keeps one set of overrides for the whole process and copies those that hold a value over a
 * settings record, leaving its other fields as they were.
 */
#include "settings/SettingsOverrides.h"

namespace caromba
{

namespace
{
SettingsOverrides &current()
{
    static SettingsOverrides overrides;
    return overrides;
}

template <typename T> void override(T &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}
} // namespace

void SettingsOverrides::applyTo(SaverSettingsRecord &settings) const
{
    override(settings.BMP1, BMP1);
    override(settings.BMP2, BMP2);
    override(settings.Gravity, Gravity);
    override(settings.Friction, Friction);
    override(settings.ShowProgress, ShowProgress);
    override(settings.Mode, Mode);
}

void setSettingsOverrides(SettingsOverrides overrides)
{
    // Replaces the whole set: an override absent from the new one no longer applies.
    current() = std::move(overrides);
}

const SettingsOverrides &currentSettingsOverrides()
{
    return current();
}

} // namespace caromba
