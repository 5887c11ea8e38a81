/*
 * Drives ProfileFile against real files, symbolic links, a FIFO and concurrent processes, then
 * checks the raw bytes, permissions and directory entries it leaves. The base fixture makes a
 * fresh directory and points XDG_CONFIG_HOME into it, so a bare file name resolves inside that
 * directory as well. The usual course is to lay down a file, store one key with writeString and
 * compare the whole file with what it should be. leftovers lists the names beyond the expected
 * ones, which is how a forgotten temporary file shows up.
 */
#include "profile/ProfileFile.h"
#include "profile/ProfilePath.h"
#include "profile/ProfileText.h"

#include "profile_test_files.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace caromba;

namespace fs = std::filesystem;
using profile_test::fixture;
using profile_test::leftovers;

namespace
{

// profile() builds a new ProfileFile on each call, so a read after a write goes through another
// object and can't be answered from state kept in the writing one.
class ProfileFileTest : public profile_test::TempDirTest
{
protected:
    fs::path file() const { return dir() / "CONTROL.INI"; }
    ProfileFile profile() const { return ProfileFile(file()); }
};

TEST_F(ProfileFileTest, BareNameLivesInTheConfigDirectory)
{
    const std::string home = (dir() / "home").string();
    // The fallback is taken from HOME, so it must be known before the cases with an unset, empty
    // or relative XDG_CONFIG_HOME can be compared.
    setenv("HOME", home.c_str(), 1);
    const struct {
        const char *xdg; // nullptr: unset
        std::string expected;
    } cases[] = {
        {"/cfg", "/cfg/caromb/CONTROL.INI"},
        {nullptr, home + "/.config/caromb/CONTROL.INI"},
        {"", home + "/.config/caromb/CONTROL.INI"},
        {"relative/cfg", home + "/.config/caromb/CONTROL.INI"}, // XDG takes absolute paths only
    };
    for (const auto &c : cases) {
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(resolveProfilePath("CONTROL.INI"), c.expected) << (c.xdg ? c.xdg : "unset");
    }
    // A path with a slash comes back exactly as given: the leading "./" is not stripped and the
    // configuration directory is not put in front.
    EXPECT_EQ(resolveProfilePath("./CONTROL.INI"), "./CONTROL.INI");
    EXPECT_EQ(resolveProfilePath("/etc/x.ini"), "/etc/x.ini");
}

TEST_F(ProfileFileTest, FirstWriteCreatesThePrivateDirectoryAndTheFile)
{
    // Neither config nor config/caromb exists yet. The read must give the fallback, and the write
    // then has to create both levels before the file.
    ProfileFile bare("CONTROL.INI");
    EXPECT_EQ(bare.readString("S", "k", "fallback"), "fallback");
    ASSERT_TRUE(bare.writeString("S", "k", "v"));

    const fs::path caromb = dir() / "config" / "caromb";
    EXPECT_EQ(readFile(caromb / "CONTROL.INI"), "[S]\nk=v\n");
    // Masking with perms::all leaves out the set-id and sticky bits. What remains must be 0700, so
    // group and others get no access.
    EXPECT_EQ(fs::status(caromb).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(ProfileFile("CONTROL.INI").readString("S", "k", "fallback"), "v");
    EXPECT_EQ(bare.readString("S", "k2", "fallback"), "fallback");
}

TEST_F(ProfileFileTest, WriteKeepsEveryOtherByteAndLeavesNoTemporaryFile)
{
    const std::string original = fixture("windows-user.ini");
    writeFile(file(), original);
    ASSERT_TRUE(profile().writeString("Screen Saver.Starfield", "Density", "20"));

    std::string expected = original;
    // Ten is the length of "Density=75". The replacement is just as long, and the rest of the
    // fixture must match byte for byte.
    expected.replace(expected.find("Density=75"), 10, "Density=20");
    EXPECT_EQ(readFile(file()), expected);
    EXPECT_TRUE(leftovers(dir(), {"CONTROL.INI"}).empty());
}

TEST_F(ProfileFileTest, KeepsPermissionBitsAndWritesThroughSymlinks)
{
    fs::create_directory(dir() / "real");
    const fs::path target = dir() / "real" / "shared.ini";
    writeFile(target, "[S]\nk=1\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The chain is CONTROL.INI to hop.ini to real/shared.ini. Relative link targets count from the
    // directory that holds the link. A write that replaced the name it was given would turn the
    // first link into a plain file and leave shared.ini at k=1.
    fs::create_symlink("real/shared.ini", dir() / "hop.ini");
    fs::create_symlink("hop.ini", file());

    ASSERT_TRUE(profile().writeString("S", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_TRUE(fs::is_symlink(dir() / "hop.ini"));
    EXPECT_EQ(readFile(target), "[S]\nk=2\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(leftovers(dir() / "real", {"shared.ini"}).empty());

    // A link to a file not yet there creates the file at the link's target.
    fs::create_symlink(dir() / "real" / "new.ini", dir() / "dangling.ini");
    ASSERT_TRUE(ProfileFile(dir() / "dangling.ini").writeString("S", "k", "3"));
    EXPECT_EQ(readFile(dir() / "real" / "new.ini"), "[S]\nk=3\n");

    // The link names itself, so following it never reaches a file. The write must give up and
    // return false.
    fs::create_symlink("loop.ini", dir() / "loop.ini");
    EXPECT_FALSE(ProfileFile(dir() / "loop.ini").writeString("S", "k", "4"));
}

TEST_F(ProfileFileTest, RefusedWriteChangesNothing)
{
    writeFile(file(), "[S]\nk=1\n");
    fs::create_directory(dir() / "dir.ini");
    // Opening a FIFO to read normally waits for a writer, and none exists here. The read and the
    // write below must both return, or the test hangs.
    mkfifo((dir() / "fifo.ini").c_str(), 0600);
    const struct {
        const char *what;
        fs::path path;
        const char *value;
    } refused[] = {
        {"a directory where the file would be", dir() / "dir.ini", "v"},
        {"a FIFO where the file would be", dir() / "fifo.ini", "v"},
        {"a directory that does not exist", dir() / "missing" / "x.ini", "v"},
        {"a value with a line break", file(), "2\n[Other]"},
        {"a value with a carriage return", file(), "2\r"},
    };
    for (const auto &r : refused) {
        EXPECT_FALSE(ProfileFile(r.path).writeString("S", "k", r.value)) << r.what;
        // After the refusal the two cases on the real file still read "1". The other paths hold no
        // readable profile and give the fallback.
        EXPECT_EQ(ProfileFile(r.path).readString("S", "k", "fallback"),
                  r.path == file() ? "1" : "fallback")
            << r.what;
    }
    EXPECT_EQ(readFile(file()), "[S]\nk=1\n");
    // The parent of an explicit path is not created, unlike the configuration directory of a bare
    // name.
    EXPECT_FALSE(fs::exists(dir() / "missing"));
    EXPECT_TRUE(leftovers(dir(), {"CONTROL.INI", "dir.ini", "fifo.ini"}).empty());
    EXPECT_TRUE(fs::is_empty(dir() / "dir.ini"));
}

TEST_F(ProfileFileTest, TemporaryFilesOfADeadWriterAreRemoved)
{
    writeFile(file(), "[S]\nk=1\n");
    // Stands for a write cut off halfway: the value stops at "ha". The next write to CONTROL.INI
    // removes it, while the backup, which shares only the ".CONTROL.INI." start, must stay.
    writeFile(dir() / ".CONTROL.INI.caromb-tmp-a1b2c3", "[S]\nk=ha");
    writeFile(dir() / ".CONTROL.INI.backup", "the user's own");
    ASSERT_TRUE(profile().writeString("S", "k", "2"));
    EXPECT_EQ(leftovers(dir(), {"CONTROL.INI"}), std::vector<std::string>{".CONTROL.INI.backup"});
}

TEST_F(ProfileFileTest, AnyContentReadsAndWritesWithoutHarm)
{
    // The fixed seed gives the same 65536 bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string garbage(1 << 16, '\0');
    for (char &c : garbage)
        c = static_cast<char>(random());
    std::string huge(100u << 20, 'x'); // 100 MB: one line of any length, then our key
    huge += "\n[S]\nk=end";
    const struct {
        const char *what;
        std::string content;
        const char *value; // what k reads before the write
    } contents[] = {
        {"binary garbage", garbage, "fallback"},
        {"garbage, then a section", garbage + "\n[S]\r\nk=v\r\n", "v"},
        {"NUL bytes only", std::string(4096, '\0'), "fallback"},
        {"100 MB", huge, "end"},
    };
    for (const auto &c : contents) {
        writeFile(file(), c.content);
        EXPECT_EQ(profile().readString("S", "k", "fallback"), c.value) << c.what;
        ASSERT_TRUE(profile().writeString("S", "k", "new")) << c.what;
        EXPECT_EQ(profile().readString("S", "k", "fallback"), "new") << c.what;
        const std::string after = readFile(file());
        // Everything before the [S] header must survive the write. Without such a header the whole
        // content is the prefix, since the new section may only be added behind it.
        const std::size_t kept = c.content.find("\n[S]");
        const std::size_t prefix = kept == std::string::npos ? c.content.size() : kept;
        EXPECT_EQ(after.compare(0, prefix, c.content, 0, prefix), 0) << c.what;
    }
}

// Two processes write different keys into one file, each many times. The lock and the
// check that the locked file is still the one at the path keep both writers' keys.
TEST_F(ProfileFileTest, TwoWritersAtOnceLoseNoKey)
{
    constexpr int Writes = 150;
    writeFile(file(), fixture("windows-user.ini"));
    pid_t children[2];
    for (int writer = 0; writer < 2; ++writer) {
        children[writer] = fork();
        ASSERT_GE(children[writer], 0);
        if (children[writer] == 0) {
            // Made after the fork, so the two writers share no ProfileFile object and meet only at
            // the file, as separate programs would.
            ProfileFile mine(file());
            bool ok = true;
            for (int i = 0; i < Writes; ++i)
                ok =
                    mine.writeString("Both", "W" + std::to_string(writer) + "_" + std::to_string(i),
                                     std::to_string(i)) &&
                    ok;
            // _exit ends the child here. Returning would run the fixture's TearDown in the child
            // and delete the directory while the other writer still uses it.
            _exit(ok ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write was refused";
    }
    // Read once both children have ended. All 300 keys, 150 from each writer, must be in this one
    // text, along with an entry of the fixture that neither wrote.
    const std::string content = readFile(file());
    for (int writer = 0; writer < 2; ++writer)
        for (int i = 0; i < Writes; ++i)
            ASSERT_EQ(findProfileValue(content, "Both",
                                       "W" + std::to_string(writer) + "_" + std::to_string(i)),
                      std::to_string(i))
                << "writer " << writer << " key " << i << " lost";
    EXPECT_EQ(findProfileValue(content, "drivers.desc", "timer.drv"), "Timer");
    EXPECT_TRUE(leftovers(dir(), {"CONTROL.INI"}).empty());
}

} // namespace
