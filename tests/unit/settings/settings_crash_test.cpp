/*
 * Kills a child process that saves in an endless loop, and checks CONTROL.INI after each kill. The
 * parent first saves two records to a scratch file to learn the text each key takes, then puts a
 * hand-edited file in place and saves one record into it. Each round forks, waits a random time,
 * kills and reaps the child, and reads the file, which then carries over to the next round.
 */
#include "settings/Settings.h"

#include "core/State.h"
#include "profile/ProfileText.h"

#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace caromba;

namespace fs = std::filesystem;
using profile_test::fixture;
using settings_test::Keys;

namespace
{

class SettingsCrashTest : public settings_test::SettingsTest
{
protected:
    // The text each key gets when this record is saved.
    std::map<std::string, std::string> savedTexts(const SaverSettingsRecord &record)
    {
        // Leaves both the profile path and SaverSettings changed, so the caller must set them
        // again before it saves to CONTROL.INI.
        const fs::path scratch = dir() / "scratch.ini";
        setControlIniPath(scratch.string());
        SaverSettings = record;
        SaveSettings();
        const std::string content = readFile(scratch);
        fs::remove(scratch);
        std::map<std::string, std::string> texts;
        for (const std::string &key : Keys)
            texts[key] = findProfileValue(content, settings_test::Section, key).value_or("?");
        return texts;
    }
};

// A process saving in a loop dies by SIGKILL at random moments, again and again. Each time
// the file must be whole: the other programs' text unchanged and every key either the old
// or the new value, never torn, missing or mixed into another line.
TEST_F(SettingsCrashTest, KilledSavesNeverTearTheFile)
{
    const SaverSettingsRecord older{
        "/pics/old.bmp", "", 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, true, false, 1, 2, true, 1};
    // Differs from the older record in every field, and the path of 15 + 200 = 215 characters
    // makes the file change its length too.
    const SaverSettingsRecord newer{"/pics/new ones/" + std::string(200, 'n'),
                                    "/b.bmp",
                                    4,
                                    9999,
                                    -300,
                                    4000,
                                    -10,
                                    10,
                                    3,
                                    7,
                                    640,
                                    480,
                                    -1,
                                    -2,
                                    false,
                                    true,
                                    10,
                                    9,
                                    false,
                                    3};
    const auto olderTexts = savedTexts(older);
    const auto newerTexts = savedTexts(newer);

    const std::string original = fixture("hand-edited.ini");
    const std::size_t sectionBegin = original.find(settings_test::Header);
    const std::string head = original.substr(0, sectionBegin);
    // The section after ours has its header indented by two spaces in this fixture. The tail
    // starts at the line end before it, and what lies between head and tail may change.
    const std::string tail = original.substr(original.find("\r\n  [", sectionBegin));
    writeFile(file(), original);
    setControlIniPath(file().string());
    SaverSettings = older;
    const auto start = std::chrono::steady_clock::now();
    SaveSettings();
    const auto oneSave = std::chrono::steady_clock::now() - start;

    std::mt19937 random(20240611);
    // Scales the delay to the measured save: one of 400 us gives 0 to 1400 us, so kills can land
    // before, within and after the first saves.
    std::uniform_int_distribution<long> delayUs(
        0, std::chrono::duration_cast<std::chrono::microseconds>(oneSave * 3).count() + 200);
    constexpr int Kills = 100;
    for (int round = 0; round < Kills; ++round) {
        const pid_t child = fork();
        // Must come before the kill: with a pid of -1, kill would signal every process this user
        // may signal.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child never runs on into the checks or the fixture's
            // teardown.
            for (unsigned i = 0;; ++i) {
                SaverSettings = i % 2 ? older : newer;
                SaveSettings();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

        const std::string content = readFile(file());
        ASSERT_EQ(content.substr(0, head.size()), head) << "round " << round;
        // Keeps the unsigned subtraction below from wrapping on a file shorter than the tail.
        ASSERT_GE(content.size(), tail.size());
        ASSERT_EQ(content.substr(content.size() - tail.size()), tail) << "round " << round;
        for (const std::string &key : Keys) {
            const auto value = findProfileValue(content, settings_test::Section, key);
            ASSERT_TRUE(value == olderTexts.at(key) || value == newerTexts.at(key))
                << "round " << round << ": " << key << "=" << value.value_or("(absent)");
        }
    }

    // The next save clears what a killed writer left behind.
    SaveSettings();
    EXPECT_EQ(profile_test::leftovers(dir(), {"CONTROL.INI"}), std::vector<std::string>{});
}

} // namespace
