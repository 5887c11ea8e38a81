#include "settings/SettingsOverrides.h"

namespace caromba
{

namespace
{
SettingsOverrides &Current()
{
    static SettingsOverrides overrides;
    return overrides;
}

template <typename T> void Override(T &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}
} // namespace

void SettingsOverrides::applyTo(SaverSettingsRecord &settings) const
{
    Override(settings.BMP1, BMP1);
    Override(settings.BMP2, BMP2);
    Override(settings.Gravity, Gravity);
    Override(settings.Friction, Friction);
    Override(settings.ShowProgress, ShowProgress);
    Override(settings.Mode, Mode);
}

void SetSettingsOverrides(SettingsOverrides overrides)
{
    Current() = std::move(overrides);
}

const SettingsOverrides &CurrentSettingsOverrides()
{
    return Current();
}

} // namespace caromba
