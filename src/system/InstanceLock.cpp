#include "system/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace caromba
{

namespace
{

constexpr const char *LockName = "caromb.lock";
constexpr const char *OwnFolder = "caromb";

struct Directory {
    FileDescriptor fd;
    std::string path;
};

bool ownedByUs(const struct stat &st)
{
    return st.st_uid == geteuid();
}

// A directory that the user owns and nobody else may enter: 0700 exactly.
bool isPrivate(int fd)
{
    struct stat st {
    };
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && ownedByUs(st) &&
           (st.st_mode & 0777) == 0700;
}

// The directory itself, not a link to one; none unless it is private.
std::optional<Directory> openPrivate(int at, const std::string &name, const std::string &path)
{
    FileDescriptor fd(openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd || !isPrivate(fd.get()))
        return std::nullopt;
    return Directory{std::move(fd), path};
}

// A cache directory in which only the user can create names (it may be a link, as
// ~/.cache on another disk often is: what counts is the directory it opens). Made 0700
// when it is missing.
std::optional<Directory> privateFolderIn(const std::string &base)
{
    if (base.empty() || base.front() != '/')
        return std::nullopt;
    mkdir(base.c_str(), 0700);
    FileDescriptor fd(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {
    };
    if (!fd || fstat(fd.get(), &st) != 0 || !ownedByUs(st) || (st.st_mode & 022) != 0)
        return std::nullopt;
    mkdirat(fd.get(), OwnFolder, 0700);
    return openPrivate(fd.get(), OwnFolder, base + "/" + OwnFolder);
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> cacheDirectories()
{
    std::vector<std::string> bases;
    if (const std::string cache = environment("XDG_CACHE_HOME"); !cache.empty())
        bases.push_back(cache);
    if (const std::string home = environment("HOME"); !home.empty())
        bases.push_back(home + "/.cache");
    if (const passwd *user = getpwuid(geteuid()); user && user->pw_dir)
        bases.push_back(std::string(user->pw_dir) + "/.cache");
    return bases;
}

// The lock file in a private directory, or none when it is a link or a stranger's file:
// only we can create names there, yet such a file is refused rather than trusted.
FileDescriptor lockFileIn(const Directory &dir)
{
    FileDescriptor fd(
        openat(dir.fd.get(), LockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat st {
    };
    if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !ownedByUs(st))
        return FileDescriptor();
    return fd;
}

} // namespace

InstanceLock::Outcome InstanceLock::acquire()
{
    // The places in order, each opened (and a cache folder made) only when the ones
    // before it gave no lock file.
    const auto tryIn = [this](std::optional<Directory> dir) -> std::optional<Outcome> {
        if (!dir)
            return std::nullopt;
        FileDescriptor fd = lockFileIn(*dir);
        if (!fd)
            return std::nullopt;
        directory_ = dir->path;
        if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
        fd_ = std::move(fd);
        return Outcome::Acquired;
    };
    if (const std::string runtime = environment("XDG_RUNTIME_DIR"); runtime.starts_with('/')) {
        if (const std::optional<Outcome> outcome = tryIn(openPrivate(AT_FDCWD, runtime, runtime)))
            return *outcome;
    }
    for (const std::string &base : cacheDirectories()) {
        if (const std::optional<Outcome> outcome = tryIn(privateFolderIn(base)))
            return *outcome;
    }
    return Outcome::Unavailable;
}

} // namespace caromba
