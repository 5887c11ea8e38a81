#include "profile/ProfileLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace caromba
{

namespace
{

using Clock = std::chrono::steady_clock;
constexpr auto LockTimeout = std::chrono::seconds(10);

// Waits for the flock until the deadline, polling so that a stuck holder cannot hang us.
bool lockUntil(int fd, Clock::time_point deadline)
{
    auto pause = std::chrono::microseconds(50);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(2000));
    }
    return true;
}

// Opens the file, or creates it empty when it is absent. Non-blocking, so that a FIFO put
// where the file should be cannot hang the open.
FileDescriptor openOrCreate(const std::string &path, bool &created)
{
    constexpr int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    FileDescriptor fd(open(path.c_str(), flags));
    created = !fd && errno == ENOENT;
    if (created)
        fd = FileDescriptor(open(path.c_str(), flags | O_CREAT | O_EXCL, 0666));
    created = created && fd;
    return fd;
}

} // namespace

bool ProfileLock::acquire(const std::string &path)
{
    const auto deadline = Clock::now() + LockTimeout;
    for (;;) {
        FileDescriptor fd = openOrCreate(path, created_);
        struct stat locked {
        };
        if (!fd || fstat(fd.get(), &locked) != 0 || !S_ISREG(locked.st_mode) ||
            !lockUntil(fd.get(), deadline))
            return false;
        struct stat current {
        };
        if (lstat(path.c_str(), &current) == 0 && current.st_dev == locked.st_dev &&
            current.st_ino == locked.st_ino) {
            fd_ = std::move(fd);
            path_ = path;
            mode_ = locked.st_mode & 07777;
            return true;
        }
        if (Clock::now() >= deadline)
            return false;
    }
}

void ProfileLock::removeIfCreated()
{
    if (fd_ && created_)
        unlink(path_.c_str());
    created_ = false;
}

} // namespace caromba
