#include "settings/Settings.h"

#include "core/State.h"
#include "profile/ProfileFile.h"
#include "profile/ProfileText.h"
#include "settings/IntegerText.h"
#include "settings/ProfileWriteError.h"
#include "settings/SettingsOverrides.h"

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace caromba
{

namespace
{

constexpr std::string_view Section = "Screen Saver.Velkins' Caromba";
const std::string ControlIni = "CONTROL.INI";

using Field = std::variant<std::string SaverSettingsRecord::*, std::int16_t SaverSettingsRecord::*,
                           bool SaverSettingsRecord::*>;

struct Key {
    std::string_view name;
    Field field;
};

// The keys in the order both routines handle them, which is the order of the record.
const std::array<Key, 20> Keys{{
    {"BMP1", &SaverSettingsRecord::BMP1},
    {"BMP2", &SaverSettingsRecord::BMP2},
    {"Size1", &SaverSettingsRecord::Size1},
    {"Mass1", &SaverSettingsRecord::Mass1},
    {"PosX1", &SaverSettingsRecord::PosX1},
    {"PosY1", &SaverSettingsRecord::PosY1},
    {"VelX1", &SaverSettingsRecord::VelX1},
    {"VelY1", &SaverSettingsRecord::VelY1},
    {"Size2", &SaverSettingsRecord::Size2},
    {"Mass2", &SaverSettingsRecord::Mass2},
    {"PosX2", &SaverSettingsRecord::PosX2},
    {"PosY2", &SaverSettingsRecord::PosY2},
    {"VelX2", &SaverSettingsRecord::VelX2},
    {"VelY2", &SaverSettingsRecord::VelY2},
    {"Rand1", &SaverSettingsRecord::Rand1},
    {"Rand2", &SaverSettingsRecord::Rand2},
    {"Gravity", &SaverSettingsRecord::Gravity},
    {"Friction", &SaverSettingsRecord::Friction},
    {"ShowProgress", &SaverSettingsRecord::ShowProgress},
    {"Mode", &SaverSettingsRecord::Mode},
}};

std::optional<std::string> &ControlIniOverride()
{
    static std::optional<std::string> path;
    return path;
}

// The name the profile file goes by, as the error message shows it.
const std::string &ControlIniName()
{
    return ControlIniOverride() ? *ControlIniOverride() : ControlIni;
}

ProfileFile OpenControlIni()
{
    const std::string &name = ControlIniName();
    // An override is a path even without a directory, never a name in the config directory.
    if (ControlIniOverride() && name.find('/') == std::string::npos)
        return ProfileFile("./" + name);
    return ProfileFile(name);
}

// The default a read passes: the current text for a path; the empty text for a number,
// whose current value comes in when the text does not convert.
std::string ReadDefault(const Field &field)
{
    if (const auto *path = std::get_if<std::string SaverSettingsRecord::*>(&field))
        return SaverSettings.**path;
    return {};
}

// Stores a value text read for the field, as the class library's profile reads convert it.
void Apply(const Field &field, std::string text)
{
    std::visit(
        [&](auto member) {
            auto &value = SaverSettings.*member;
            using T = std::remove_reference_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                value = std::move(text);
            } else if constexpr (std::is_same_v<T, bool>) {
                value = IntegerFromText(text).value_or(value ? 1 : 0) != 0;
            } else {
                // The low 16 bits, read as a signed number.
                value = static_cast<std::int16_t>(IntegerFromText(text).value_or(value));
            }
        },
        field);
}

std::string TextOf(const Field &field)
{
    return std::visit(
        [](auto member) -> std::string {
            const auto &value = SaverSettings.*member;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                return value;
            else if constexpr (std::is_same_v<T, bool>)
                return value ? "1" : "0";
            else
                return std::to_string(value);
        },
        field);
}

} // namespace

void LoadSettingsFrom(const ProfileStore &profile)
{
    for (const Key &key : Keys)
        Apply(key.field, profile.readString(Section, key.name, ReadDefault(key.field)));
}

void SaveSettingsTo(ProfileStore &profile, const std::string &fileName)
{
    // One write of the whole record: a refused key leaves the file as it was, never a record
    // the user did not choose, part new and part old.
    std::vector<ProfileEntry> entries;
    entries.reserve(Keys.size());
    for (const Key &key : Keys)
        entries.push_back({key.name, TextOf(key.field)});
    if (!profile.writeStrings(Section, entries))
        throw ProfileWriteError(fileName);
}

void LoadSettings()
{
    const ProfileFile profile = OpenControlIni();
    LoadSettingsFrom(profile);
    CurrentSettingsOverrides().applyTo(SaverSettings);
}

void SaveSettings()
{
    ProfileFile profile = OpenControlIni();
    SaveSettingsTo(profile, ControlIniName());
}

void SetControlIniPath(std::optional<std::string> path)
{
    ControlIniOverride() = std::move(path);
}

bool SetSettingFromText(const std::string &key, const std::string &text)
{
    for (const Key &candidate : Keys) {
        if (SameProfileName(candidate.name, key)) {
            Apply(candidate.field, ProfileValueText(text));
            return true;
        }
    }
    return false;
}

} // namespace caromba
