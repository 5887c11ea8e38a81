#pragma once

#include "core/FileDescriptor.h"

#include <string>

namespace caromba
{

// The lock that tells a second copy of the program that another one runs: an advisory
// flock on caromb.lock in one directory per user that only the user can write to, so that
// no other user can take, replace or block it. The kernel drops it when the process ends,
// however it ends.
class InstanceLock
{
public:
    enum class Outcome { Acquired, HeldElsewhere, Unavailable };

    // Tries to take the lock in the home that the password database gives the user. No
    // environment variable moves it: a desktop session, XScreenSaver and a terminal differ
    // in XDG_RUNTIME_DIR, XDG_CACHE_HOME and even HOME, yet must find one another's lock.
    Outcome acquire();

    // Tries to take the lock in home's .cache/caromb, made 0700 (and .cache with it) when
    // missing: .cache must be the user's own and writable by nobody else (it may be a link,
    // as ~/.cache on another disk often is), caromb the user's own with mode 0700. Neither
    // caromb nor the lock file is ever reached through a link.
    Outcome acquireIn(const std::string &home);

    // The directory of the lock once it is taken or found held.
    const std::string &directory() const { return directory_; }

private:
    FileDescriptor fd_;
    std::string directory_;
};

} // namespace caromba
