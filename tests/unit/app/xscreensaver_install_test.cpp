/*
 * Runs the installation into XScreenSaver's preferences file on real files in a temporary home,
 * and checks the exit status, the messages, the file's text and its permissions. SetUp points HOME
 * and PATH at that directory, install() runs one call and keeps its output in out_ and err_, and
 * the tests then read the file back. The failure tests share this fixture, but first let each row
 * spoil the home or HOME itself. Both variables belong to the whole process, so the fixture
 * restores them when it is destroyed.
 */
#include "app/RunOptions.h"
#include "app/XScreenSaverList.h"

#include "captured_output.h"
#include "scoped_variable.h"
#include "whole_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

using namespace caromba;

namespace fs = std::filesystem;

namespace
{

// caromb --install-xscreensaver in a home of the test's own, with this program found on
// the PATH as caromb, so that the entry calls it by that name.
class InstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and templ
        // holds the directory's real name only after the call.
        std::string templ = (fs::temp_directory_path() / "caromba-home-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        fs::create_directory(dir_ / "bin");
        // The link leads to the running test program. As PATH is cut down to this one directory, a
        // caromb installed on the machine cannot be found in its stead.
        fs::create_symlink(fs::read_symlink("/proc/self/exe"), dir_ / "bin" / "caromb");
        setenv("HOME", dir_.c_str(), 1);
        setenv("PATH", (dir_ / "bin").c_str(), 1);
    }
    // remove_all deletes the link in bin itself and not the test program it points to.
    void TearDown() override { fs::remove_all(dir_); }

    // Runs it, keeping what it printed.
    int install(const std::function<int()> &run)
    {
        // The texts are copied while the capture lives. Each call overwrites out_ and err_, so a
        // test has to check them before it installs again.
        CapturedOutput output;
        const int status = run();
        out_ = output.out();
        err_ = output.err();
        return status;
    }

    fs::path preferences() const { return dir_ / ".xscreensaver"; }

    // Members are built before SetUp and destroyed after TearDown, so these hold the values from
    // before the test and restore them even when the test has unset HOME.
    ScopedVariable home_{"HOME"}, path_{"PATH"};
    fs::path dir_;
    std::string out_, err_;
};

TEST_F(InstallTest, AddsCarombaOnceAndMakesItTheOnlySaverOnRequest)
{
    writeFile(preferences(), "mode:\t\trandom\nprograms: qix --root \\n\n");
    // This differs from the 0644 that a newly made file has, so the check further down shows that
    // rewriting a file keeps its permissions.
    chmod(preferences().c_str(), 0600);
    const std::string name = preferences().string();

    EXPECT_EQ(install([] { return installIntoXScreenSaver(false); }), 0);
    EXPECT_EQ(out_, name + " now lists Velkins' caromba (number 2 in its list).\n");
    EXPECT_EQ(err_, "");
    // The old last entry gains a backslash, which continues the value, and the new entry follows
    // on a line of its own.
    const std::string listed = "mode:\t\trandom\nprograms: qix --root \\n\\\n"
                               "\t\t\t\t\"Velkins' Caromba\"  caromb -root\t\t\t    \\n\n";
    EXPECT_EQ(readFile(preferences()), listed);
    EXPECT_EQ(fs::status(preferences()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // The second run must find the entry and leave the file as it is, byte for byte.
    EXPECT_EQ(install([] { return installIntoXScreenSaver(false); }), 0);
    EXPECT_EQ(out_, name + " already lists Velkins' caromba (number 2).\n");
    EXPECT_EQ(readFile(preferences()), listed);

    const char *const argv[] = {"caromb", "--install-xscreensaver", "--only"};
    // This run takes the way through the command line. If the options were not handled, the empty
    // optional would become -1 and fail the comparison with 0.
    EXPECT_EQ(install([&] { return handleRunOptions(3, argv, false).value_or(-1); }), 0);
    EXPECT_EQ(out_, name + " lists Velkins' caromba (number 2 in its list); XScreenSaver shows "
                           "only Caromba.\n");
    // The index given here counts from 0, while the message counts from 1, so 1 and "number 2" are
    // the same entry.
    EXPECT_EQ(readFile(preferences()), withOnlyProgram(listed, 1));
}

TEST_F(InstallTest, AMissingFileIsMadeFromTheDefaults)
{
    EXPECT_EQ(install([] { return installIntoXScreenSaver(false); }), 0);
    EXPECT_EQ(err_, "");
    const std::string made = readFile(preferences());
    EXPECT_TRUE(made.starts_with("# XScreenSaver Preferences File\n")) << made;
    EXPECT_NE(made.find("\"Velkins' Caromba\"  caromb -root"), std::string::npos) << made;
    EXPECT_EQ(fs::status(preferences()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

struct Failure {
    const char *name;
    // Prepares the home and gives what HOME is to be, or nothing for no HOME at all.
    std::optional<std::string> (*home)(const fs::path &dir);
    std::string message; // "%s" for the file's name
};

// WithParamInterface adds the parameter alone. TestWithParam derives from Test as InstallTest
// does, so combining those two would give the class two Test bases.
class InstallFailureTest : public InstallTest, public ::testing::WithParamInterface<Failure>
{
};

// Each failure is told on standard error, with exit status 1, and nothing is written.
TEST_P(InstallFailureTest, ExitsWith1AndSaysWhy)
{
    const Failure &c = GetParam();
    // The row's function runs after SetUp, so it can alter the finished directory, and the HOME it
    // returns replaces the one set there.
    const std::optional<std::string> home = c.home(dir_);
    if (home)
        setenv("HOME", home->c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_EQ(install([] { return installIntoXScreenSaver(false); }), 1);
    std::string message = c.message;
    // Rows with %s in their message also return a home, so home holds a value whenever it is
    // dereferenced here.
    if (const std::size_t at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, *home + "/.xscreensaver");
    EXPECT_EQ(err_, "caromb: " + message + "\n");
    EXPECT_EQ(out_, "");
}

INSTANTIATE_TEST_SUITE_P(
    Homes, InstallFailureTest,
    ::testing::Values(Failure{"NoHome",
                              [](const fs::path &) { return std::optional<std::string>(); },
                              "HOME is not set, so there is no ~/.xscreensaver"},
                      Failure{"AnEmptyHome",
                              [](const fs::path &) { return std::optional<std::string>(""); },
                              "HOME is not set, so there is no ~/.xscreensaver"},
                      // Root reads whatever the permission bits say, so a directory stands in the
                      // file's place.
                      Failure{"AFileThatCannotBeRead",
                              [](const fs::path &dir) {
                                  fs::create_directory(dir / ".xscreensaver");
                                  return std::optional<std::string>(dir.string());
                              },
                              "cannot read %s: it is not a regular file"},
                      Failure{"AHomeThatIsNoDirectory",
                              [](const fs::path &dir) {
                                  // HOME is a plain file here, so no .xscreensaver can be created
                                  // beneath it, and the message ends with the system's own text
                                  // for that error.
                                  writeFile(dir / "file", "");
                                  return std::optional<std::string>((dir / "file").string());
                              },
                              "cannot write %s: Not a directory"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
