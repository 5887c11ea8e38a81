#pragma once

#include "core/FileDescriptor.h"

#include <string>
#include <sys/types.h>

namespace caromba
{

// An exclusive lock on the file that is at a path now, for one read, change and replace.
//
// Writers replace the file by renaming a new one over it, so a lock on the old inode guards
// nothing once the rename is done: a writer that waited on it would read the old content and
// lose the other's key. After taking the lock the path is checked to still name the locked
// inode; if it does not, the file is opened anew and locked again.
class ProfileLock
{
public:
    // opens (creating it empty when absent) and locks the regular file at path; false when
    // it cannot be written, is not a regular file, or the lock does not come within a few
    // seconds (a writer that was stopped holds it).
    bool acquire(const std::string &path);

    // After a failed write: removes the file if acquire created it, so that a refused write
    // leaves no empty file behind. Still locked, so no other writer is using it.
    void removeIfCreated();

    int fd() const { return fd_.get(); }
    // The permission bits of the locked file.
    mode_t mode() const { return mode_; }

private:
    FileDescriptor fd_;
    std::string path_;
    mode_t mode_ = 0;
    bool created_ = false;
};

} // namespace caromba
