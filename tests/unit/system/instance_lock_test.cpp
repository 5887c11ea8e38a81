/*
 * Checks where an InstanceLock settles under a home directory and which trees it refuses. Each row
 * of Places builds a tree below a fresh temporary root; the parameterized test then calls
 * acquireIn() on its home and compares outcome, path, modes and owners. Those cases give files to
 * another uid, so they are skipped without root. The last test calls acquire() on the real home
 * and shows that environment variables do not move the lock.
 */
#include "system/InstanceLock.h"

#include "scoped_variable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace caromba;
namespace fs = std::filesystem;

namespace
{

// Another user of the machine (nobody).
constexpr uid_t Stranger = 65534;

// Makes one level only, so .cache must exist before .cache/caromb. Returns void because the ASSERT
// macros leave the function with a plain return.
void makeDirectory(const fs::path &path, mode_t mode, uid_t owner = geteuid())
{
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    // mkdir() filters its mode through the umask: with 022, 0777 would come out as 0755. chmod()
    // sets the exact bits.
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
}

void makeFile(const fs::path &path, uid_t owner)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << path;
    close(fd);
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
}

// One case: a tree under a fresh root with the user's home (0700), and whatever a stranger
// or a mistake put in it.
struct LockPlace {
    const char *name;
    // Builds the hostile part of the tree.
    std::function<void(const fs::path &home)> build;
    // Where the lock must end up, relative to the home; nullptr when it must not be had.
    const char *expected;
};

std::ostream &operator<<(std::ostream &out, const LockPlace &place)
{
    return out << place.name;
}

const LockPlace Places[] = {
    {"CacheMissing", [](const fs::path &) {}, ".cache/caromb"},
    {"CacheOwnAndPrivate", [](const fs::path &home) { makeDirectory(home / ".cache", 0700); },
     ".cache/caromb"},
    {"CacheIsALinkToAnOwnFolder",
     [](const fs::path &home) {
         // 0755 lets others read but not write, and the folder is ours, so the linked cache is
         // accepted. The expected path keeps the link's name, .cache/caromb, not disk/caromb.
         makeDirectory(home / "disk", 0755);
         fs::create_symlink(home / "disk", home / ".cache");
     },
     ".cache/caromb"},
    {"CacheOpenToOthers", [](const fs::path &home) { makeDirectory(home / ".cache", 0777); },
     nullptr},
    {"CacheOfAStranger",
     [](const fs::path &home) { makeDirectory(home / ".cache", 0700, Stranger); }, nullptr},
    {"SharedCacheWhereAStrangerMadeOurFolder",
     [](const fs::path &home) {
         // In a sticky 01777 directory any user may create an entry, so a stranger can own the
         // caromb name before the lock asks for it.
         makeDirectory(home / ".cache", 01777);
         makeDirectory(home / ".cache/caromb", 0777, Stranger);
     },
     nullptr},
    {"OwnFolderOpenToOthers",
     [](const fs::path &home) {
         makeDirectory(home / ".cache", 0700);
         // The 0700 parent already keeps others out, yet 0755 on the folder itself is enough for a
         // refusal.
         makeDirectory(home / ".cache/caromb", 0755);
     },
     nullptr},
    {"OwnFolderIsALinkToAStrangersFolder",
     [](const fs::path &home) {
         makeDirectory(home / ".cache", 0700);
         makeDirectory(home / "theirs", 0700, Stranger);
         fs::create_symlink(home / "theirs", home / ".cache/caromb");
     },
     nullptr},
    {"OwnFolderIsAFile",
     [](const fs::path &home) {
         makeDirectory(home / ".cache", 0700);
         makeFile(home / ".cache/caromb", geteuid());
     },
     nullptr},
    {"LockFileIsALink",
     [](const fs::path &home) {
         makeDirectory(home / ".cache", 0700);
         makeDirectory(home / ".cache/caromb", 0700);
         makeFile(home / "target", geteuid());
         // target starts empty, so the size check at the end of the test reveals data written
         // through this link.
         fs::create_symlink(home / "target", home / ".cache/caromb/caromb.lock");
     },
     nullptr},
    {"LockFileOfAStranger",
     [](const fs::path &home) {
         makeDirectory(home / ".cache", 0700);
         makeDirectory(home / ".cache/caromb", 0700);
         makeFile(home / ".cache/caromb/caromb.lock", Stranger);
     },
     nullptr},
};

class InstanceLockPlaceTest : public ::testing::TestWithParam<LockPlace>
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to make a stranger's files";
        char pattern[] = "/tmp/caromba-lock-XXXXXX";
        // mkdtemp() replaces the X's in place, so pattern must be a writable array; afterwards it
        // holds the path made.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        makeDirectory(home(), 0700);
    }
    void TearDown() override
    {
        // Runs after a skipped SetUp() too, when root_ is still empty. remove_all() deletes links
        // themselves and does not follow them.
        if (!root_.empty())
            fs::remove_all(root_);
    }
    fs::path home() const { return root_ / "home"; }

    fs::path root_;
};

TEST_P(InstanceLockPlaceTest, TakesTheLockOnlyWhereNoStrangerCanReach)
{
    const LockPlace &place = GetParam();
    place.build(home());

    InstanceLock first;
    if (!place.expected) {
        EXPECT_EQ(first.acquireIn(home()), InstanceLock::Outcome::Unavailable);
    } else {
        ASSERT_EQ(first.acquireIn(home()), InstanceLock::Outcome::Acquired);
        EXPECT_EQ(fs::path(first.directory()), home() / place.expected);

        // The place is private and the lock a plain file of ours in it.
        struct stat dir {
        }, file{};
        // lstat() does not follow the last component, so a linked caromb would fail S_ISDIR, while
        // a linked .cache is still passed through.
        ASSERT_EQ(lstat(first.directory().c_str(), &dir), 0);
        EXPECT_TRUE(S_ISDIR(dir.st_mode));
        EXPECT_EQ(dir.st_uid, geteuid());
        EXPECT_EQ(dir.st_mode & 0777, 0700u);
        ASSERT_EQ(lstat((first.directory() + "/caromb.lock").c_str(), &file), 0);
        EXPECT_TRUE(S_ISREG(file.st_mode));
        EXPECT_EQ(file.st_uid, geteuid());

        // A second copy finds it held: the single-instance rule holds.
        InstanceLock second;
        // first is still alive in this same process, so the lock has to conflict between two
        // objects, not just two processes.
        EXPECT_EQ(second.acquireIn(home()), InstanceLock::Outcome::HeldElsewhere);
    }

    // Nothing was made or written through a link.
    if (fs::exists(home() / "target")) {
        EXPECT_EQ(fs::file_size(home() / "target"), 0u);
    }
    EXPECT_FALSE(fs::exists(home() / "theirs/caromb.lock"));
}

INSTANTIATE_TEST_SUITE_P(Places, InstanceLockPlaceTest, ::testing::ValuesIn(Places),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

// The place is the user's alone: the variables in which a desktop session, XScreenSaver and
// a terminal differ move it nowhere.
TEST(InstanceLockTest, ThePlaceIsInTheHomeOfThePasswordEntryWhateverTheEnvironment)
{
    char pattern[] = "/tmp/caromba-lock-env-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path elsewhere = pattern;
    const passwd *user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    // Copied out now because getpwuid() returns static storage that a later call may overwrite.
    const fs::path expected = fs::path(user->pw_dir) / ".cache/caromb";
    for (const char *name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"}) {
        SCOPED_TRACE(name);
        InstanceLock lock;
        InstanceLock::Outcome outcome;
        {
            const ScopedVariable moved(name, elsewhere.string());
            outcome = lock.acquire();
        }
        // HeldElsewhere also passes, because a running copy of the program may hold the lock in
        // this real home; directory() must match either way.
        ASSERT_NE(outcome, InstanceLock::Outcome::Unavailable);
        EXPECT_EQ(fs::path(lock.directory()), expected);
    }
    EXPECT_TRUE(fs::is_empty(elsewhere));
    fs::remove_all(elsewhere);
}
