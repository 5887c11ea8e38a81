#include "core/FileDescriptor.h"

#include <unistd.h>
#include <utility>

namespace caromba
{

FileDescriptor::FileDescriptor(FileDescriptor &&other) noexcept : fd_(other.release()) {}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    close();
}

int FileDescriptor::release()
{
    return std::exchange(fd_, -1);
}

bool FileDescriptor::close()
{
    if (fd_ < 0)
        return true;
    // Linux releases the descriptor even when close fails, so it is never retried.
    return ::close(release()) == 0;
}

} // namespace caromba
