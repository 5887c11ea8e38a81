#include "system/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace caromba
{

namespace
{

constexpr const char *LockName = "caromb.lock";
constexpr const char *CacheFolder = ".cache";
constexpr const char *OwnFolder = "caromb";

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

// The cache directory, when only the user can create names in it.
FileDescriptor cacheIn(const std::string &home)
{
    if (home.empty() || home.front() != '/')
        return FileDescriptor();
    const std::string path = home + "/" + CacheFolder;
    mkdir(path.c_str(), 0700);
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {
    };
    if (!fd || fstat(fd.get(), &st) != 0 || !ownedByUs(st) || (st.st_mode & 022) != 0)
        return FileDescriptor();
    return fd;
}

// Our folder in the cache, itself and not a link to one; none unless it is private.
FileDescriptor ownFolderIn(const FileDescriptor &cache)
{
    mkdirat(cache.get(), OwnFolder, 0700);
    FileDescriptor fd(
        openat(cache.get(), OwnFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd || !isPrivate(fd.get()))
        return FileDescriptor();
    return fd;
}

// The lock file in a private directory, or none when it is a link or a stranger's file:
// only we can create names there, yet such a file is refused rather than trusted.
FileDescriptor lockFileIn(const FileDescriptor &dir)
{
    FileDescriptor fd(openat(dir.get(), LockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat st {
    };
    if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !ownedByUs(st))
        return FileDescriptor();
    return fd;
}

} // namespace

InstanceLock::Outcome InstanceLock::acquire()
{
    const passwd *user = getpwuid(geteuid());
    return acquireIn(user && user->pw_dir ? user->pw_dir : "");
}

InstanceLock::Outcome InstanceLock::acquireIn(const std::string &home)
{
    const FileDescriptor cache = cacheIn(home);
    if (!cache)
        return Outcome::Unavailable;
    const FileDescriptor folder = ownFolderIn(cache);
    if (!folder)
        return Outcome::Unavailable;
    FileDescriptor fd = lockFileIn(folder);
    if (!fd)
        return Outcome::Unavailable;
    directory_ = home + "/" + CacheFolder + "/" + OwnFolder;
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
    fd_ = std::move(fd);
    return Outcome::Acquired;
}

} // namespace caromba
