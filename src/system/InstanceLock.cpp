#include "system/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace caromba
{

std::string InstanceLock::defaultDirectory()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/')
        return runtime;
    // No runtime directory: a private one of ours under /tmp, owned by us and 0700.
    std::string dir = "/tmp/caromb-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {
    };
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return dir;
}

InstanceLock::Outcome InstanceLock::acquire(const std::optional<std::string> &directory)
{
    const std::string dir = directory ? *directory : defaultDirectory();
    if (dir.empty())
        return Outcome::Unavailable;
    const std::string path = dir + "/caromb.lock";
    FileDescriptor fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd)
        return Outcome::Unavailable;
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
    fd_ = std::move(fd);
    return Outcome::Acquired;
}

} // namespace caromba
