#pragma once

#include "settings/Settings.h"

#include "core/State.h"

#include "../profile/profile_test_files.h"
#include "settings_test_keys.h"

#include <filesystem>
#include <optional>
#include <string>

namespace settings_test
{

// The settings read from and saved to a CONTROL.INI of the test's own, and fresh settings
// before and after.
class SettingsTest : public profile_test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        setControlIniPath(file().string());
        SaverSettings = {};
    }
    void TearDown() override
    {
        setControlIniPath(std::nullopt);
        SaverSettings = {};
        TempDirTest::TearDown();
    }

    std::filesystem::path file() const { return dir() / "CONTROL.INI"; }

    // Loads the settings from a file with our section holding just this line.
    void loadLine(const std::string &line)
    {
        writeFile(file(), "[other]\r\nSize1=9\r\n" + Header + "\r\n" + line + "\r\n");
        LoadSettings();
    }
};

} // namespace settings_test
