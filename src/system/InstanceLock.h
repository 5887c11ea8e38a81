#pragma once

#include "profile/FileDescriptor.h"

#include <optional>
#include <string>

namespace caromba
{

// The lock that tells a second copy of the program that another one runs: an advisory
// flock on caromb.lock in $XDG_RUNTIME_DIR (or a private 0700 directory of the user's).
// The kernel drops it when the process ends, however it ends.
class InstanceLock
{
public:
    enum class Outcome { Acquired, HeldElsewhere, Unavailable };

    // Tries to take the lock at the default place, or in the given directory.
    Outcome acquire(const std::optional<std::string> &directory = std::nullopt);

    // The directory the lock lives in by default.
    static std::string defaultDirectory();

private:
    FileDescriptor fd_;
};

} // namespace caromba
