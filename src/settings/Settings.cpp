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

std::optional<std::string> &controlIniOverride()
{
    static std::optional<std::string> path;
    return path;
}

// The name the profile file goes by, as the error message shows it.
const std::string &controlIniName()
{
    return controlIniOverride() ? *controlIniOverride() : ControlIni;
}

ProfileFile openControlIni()
{
    const std::string &name = controlIniName();
    // An override is a path even without a directory, never a name in the config directory.
    if (controlIniOverride() && name.find('/') == std::string::npos)
        return ProfileFile("./" + name);
    return ProfileFile(name);
}

// The default a read passes: the current text for a path; the empty text for a number,
// whose current value comes in when the text does not convert.
std::string readDefault(const Field &field)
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
                value = integerFromText(text).value_or(value ? 1 : 0) != 0;
            } else {
                // The low 16 bits, read as a signed number.
                value = static_cast<std::int16_t>(integerFromText(text).value_or(value));
            }
        },
        field);
}

std::string textOf(const Field &field)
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

void loadSettingsFrom(const ProfileStore &profile)
{
    // All keys from one read: a record replaced meanwhile never gives half of each.
    std::vector<ProfileEntry> entries;
    entries.reserve(Keys.size());
    for (const Key &key : Keys)
        entries.push_back({key.name, readDefault(key.field)});
    std::vector<std::string> values = profile.readStrings(Section, entries);
    for (std::size_t i = 0; i < Keys.size(); ++i)
        Apply(Keys[i].field, std::move(values[i]));
}

void saveSettingsTo(ProfileStore &profile, const std::string &fileName)
{
    // One write of the whole record: a refused key leaves the file as it was, never a record
    // the user did not choose, part new and part old.
    std::vector<ProfileEntry> entries;
    entries.reserve(Keys.size());
    for (const Key &key : Keys)
        entries.push_back({key.name, textOf(key.field)});
    if (!profile.writeStrings(Section, entries))
        throw ProfileWriteError(fileName);
}

void LoadSettings()
{
    const ProfileFile profile = openControlIni();
    loadSettingsFrom(profile);
    currentSettingsOverrides().applyTo(SaverSettings);
}

void SaveSettings()
{
    ProfileFile profile = openControlIni();
    saveSettingsTo(profile, controlIniName());
}

void setControlIniPath(std::optional<std::string> path)
{
    controlIniOverride() = std::move(path);
}

bool setSettingFromText(const std::string &key, const std::string &text)
{
    for (const Key &candidate : Keys) {
        if (sameProfileName(candidate.name, key)) {
            Apply(candidate.field, profileValueText(text));
            return true;
        }
    }
    return false;
}

} // namespace caromba
