#include "system/InstanceLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace caromba;
namespace fs = std::filesystem;

namespace
{

// Another user of the machine (nobody).
constexpr uid_t Stranger = 65534;

void makeDirectory(const fs::path &path, mode_t mode, uid_t owner = geteuid())
{
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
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

// The environment of one case, with a tree under a fresh root: the user's home (0700),
// the cache directory the case names, and whatever a stranger or a mistake put there.
struct LockPlace {
    const char *name;
    // Builds the hostile part of the tree.
    std::function<void(const fs::path &root)> build;
    // XDG_RUNTIME_DIR and XDG_CACHE_HOME relative to the root, empty for unset.
    const char *runtime;
    const char *cache;
    // Where the lock must end up, relative to the root.
    const char *expected;
};

std::ostream &operator<<(std::ostream &out, const LockPlace &place)
{
    return out << place.name;
}

// A stranger holds a lock file of theirs in their directory, as a running copy of theirs
// would.
int strangerHolding(const fs::path &path)
{
    makeFile(path, Stranger);
    const int fd = open(path.c_str(), O_RDWR);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
}

int heldByStranger = -1;

const LockPlace Places[] = {
    {"RuntimeDirOwnAndPrivate", [](const fs::path &) {}, "run", "cache", "run"},
    {"RuntimeDirUnset", [](const fs::path &) {}, "", "cache", "cache/caromb"},
    {"RuntimeDirOpenToOthers",
     [](const fs::path &root) { ASSERT_EQ(chmod((root / "run").c_str(), 0777), 0); }, "run",
     "cache", "cache/caromb"},
    {"RuntimeDirOfAStrangerWhoHoldsALockThere",
     [](const fs::path &root) {
         ASSERT_EQ(chown((root / "run").c_str(), Stranger, Stranger), 0);
         heldByStranger = strangerHolding(root / "run/caromb.lock");
     },
     "run", "cache", "cache/caromb"},
    {"RuntimeDirIsALink",
     [](const fs::path &root) {
         makeDirectory(root / "elsewhere", 0700);
         fs::create_symlink(root / "elsewhere", root / "linked-run");
     },
     "linked-run", "cache", "cache/caromb"},
    {"LockFileIsALink",
     [](const fs::path &root) {
         makeFile(root / "target", geteuid());
         fs::create_symlink(root / "target", root / "run/caromb.lock");
     },
     "run", "cache", "cache/caromb"},
    {"LockFileOfAStranger",
     [](const fs::path &root) { makeFile(root / "run/caromb.lock", Stranger); }, "run", "cache",
     "cache/caromb"},
    {"SharedCacheWhereAStrangerMadeOurFolder",
     [](const fs::path &root) {
         makeDirectory(root / "shared", 01777, 0);
         makeDirectory(root / "shared/caromb", 0777, Stranger);
     },
     "", "shared", "home/.cache/caromb"},
    {"OwnCacheFolderIsALinkToAStrangersFolder",
     [](const fs::path &root) {
         makeDirectory(root / "theirs", 0700, Stranger);
         fs::create_symlink(root / "theirs", root / "cache/caromb");
     },
     "", "cache", "home/.cache/caromb"},
    {"OwnCacheFolderIsAFile",
     [](const fs::path &root) { makeFile(root / "cache/caromb", geteuid()); }, "", "cache",
     "home/.cache/caromb"},
};

class InstanceLockPlaceTest : public ::testing::TestWithParam<LockPlace>
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to make a stranger's files";
        char pattern[] = "/tmp/caromba-lock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        makeDirectory(root_ / "run", 0700);
        makeDirectory(root_ / "cache", 0700);
        makeDirectory(root_ / "home", 0700);
        saveEnvironment("XDG_RUNTIME_DIR");
        saveEnvironment("XDG_CACHE_HOME");
        saveEnvironment("HOME");
    }
    void TearDown() override
    {
        for (const auto &[name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        if (heldByStranger >= 0)
            close(heldByStranger);
        heldByStranger = -1;
        if (!root_.empty())
            fs::remove_all(root_);
    }
    void saveEnvironment(const char *name)
    {
        const char *value = std::getenv(name);
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    void setPlace(const char *name, const char *relative)
    {
        if (*relative)
            setenv(name, (root_ / relative).c_str(), 1);
        else
            unsetenv(name);
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(InstanceLockPlaceTest, TakesTheLockOnlyWhereNoStrangerCanReach)
{
    const LockPlace &place = GetParam();
    place.build(root_);
    setPlace("XDG_RUNTIME_DIR", place.runtime);
    setPlace("XDG_CACHE_HOME", place.cache);
    setenv("HOME", (root_ / "home").c_str(), 1);

    InstanceLock first;
    ASSERT_EQ(first.acquire(), InstanceLock::Outcome::Acquired);
    EXPECT_EQ(fs::path(first.directory()), root_ / place.expected);

    // The place is private and the lock a plain file of ours in it.
    struct stat dir {
    }, file{};
    ASSERT_EQ(lstat(first.directory().c_str(), &dir), 0);
    EXPECT_TRUE(S_ISDIR(dir.st_mode));
    EXPECT_EQ(dir.st_uid, geteuid());
    EXPECT_EQ(dir.st_mode & 0777, 0700u);
    ASSERT_EQ(lstat((first.directory() + "/caromb.lock").c_str(), &file), 0);
    EXPECT_TRUE(S_ISREG(file.st_mode));
    EXPECT_EQ(file.st_uid, geteuid());

    // A second copy finds it held: the single-instance rule holds.
    InstanceLock second;
    EXPECT_EQ(second.acquire(), InstanceLock::Outcome::HeldElsewhere);

    // Nothing was made or written through a link.
    if (fs::exists(root_ / "target")) {
        EXPECT_EQ(fs::file_size(root_ / "target"), 0u);
    }
    EXPECT_FALSE(fs::exists(root_ / "elsewhere/caromb.lock"));
    EXPECT_FALSE(fs::exists(root_ / "theirs/caromb.lock"));
}

INSTANTIATE_TEST_SUITE_P(Places, InstanceLockPlaceTest, ::testing::ValuesIn(Places),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
