#pragma once

#include "profile/FileDescriptor.h"

#include <string>

namespace caromba
{

// The lock that tells a second copy of the program that another one runs: an advisory
// flock on caromb.lock in a directory that only the user can write to, so that no other
// user can take, replace or block it. The kernel drops it when the process ends, however
// it ends.
class InstanceLock
{
public:
    enum class Outcome { Acquired, HeldElsewhere, Unavailable };

    // Tries to take the lock in the first of the user's private directories where it can
    // be had: $XDG_RUNTIME_DIR when it is the user's own with mode 0700, otherwise caromb
    // (made 0700) in the user's cache directory (${XDG_CACHE_HOME:-$HOME/.cache}) when
    // only the user may write there. Neither the directory nor the lock file is ever
    // reached through a link.
    Outcome acquire();

    // The directory of the lock once it is taken or found held.
    const std::string &directory() const { return directory_; }

private:
    FileDescriptor fd_;
    std::string directory_;
};

} // namespace caromba
