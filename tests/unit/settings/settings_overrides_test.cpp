#include "settings/Settings.h"
#include "settings/SettingsOverrides.h"

#include "core/State.h"

#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace caromba;

namespace
{

class SettingsOverridesTest : public settings_test::SettingsTest
{
protected:
    void TearDown() override
    {
        setSettingsOverrides({});
        SettingsTest::TearDown();
    }

    void writeSettings(const std::string &lines)
    {
        writeFile(file(), settings_test::Header + "\n" + lines);
    }
};

// The options of a saver run win over CONTROL.INI at every load, over the settings they
// name and no other, and the file stays as it is.
TEST_F(SettingsOverridesTest, WinAtEveryLoadOverTheSettingsTheyName)
{
    writeSettings("BMP1=/stored/a.bmp\nBMP2=/stored/b.bmp\nGravity=4\nFriction=3\n"
                  "ShowProgress=0\nMode=2\n");
    SettingsOverrides overrides;
    overrides.BMP1 = "/run/c.png";
    overrides.ShowProgress = true;
    overrides.Mode = 1;
    setSettingsOverrides(overrides);

    LoadSettings();
    EXPECT_EQ(SaverSettings.BMP1, "/run/c.png");
    EXPECT_TRUE(SaverSettings.ShowProgress);
    EXPECT_EQ(SaverSettings.Mode, 1);
    EXPECT_EQ(SaverSettings.BMP2, "/stored/b.bmp");
    EXPECT_EQ(SaverSettings.Gravity, 4);
    EXPECT_EQ(SaverSettings.Friction, 3);

    // A later load (the next saver window) reads the file anew, and the options still win.
    writeSettings("BMP1=/stored/d.bmp\nGravity=7\nMode=3\n");
    const std::string stored = readFile(file());
    LoadSettings();
    EXPECT_EQ(SaverSettings.BMP1, "/run/c.png");
    EXPECT_EQ(SaverSettings.Mode, 1);
    EXPECT_EQ(SaverSettings.Gravity, 7);
    EXPECT_EQ(readFile(file()), stored);

    setSettingsOverrides({});
    LoadSettings();
    EXPECT_EQ(SaverSettings.BMP1, "/stored/d.bmp");
    EXPECT_EQ(SaverSettings.Mode, 3);
}

} // namespace
