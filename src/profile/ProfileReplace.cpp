#include "profile/ProfileReplace.h"

#include "core/FileDescriptor.h"
#include "profile/ProfileContent.h"
#include "profile/ProfilePath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace caromba
{

namespace
{

struct DirCloser {
    void operator()(DIR *dir) const { closedir(dir); }
};

// A temporary file that is removed unless it was renamed into place.
class TempFile
{
public:
    TempFile(std::string path, FileDescriptor fd) : path_(std::move(path)), fd_(std::move(fd)) {}
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    ~TempFile()
    {
        fd_.close();
        if (!renamed_)
            unlink(path_.c_str());
    }

    int fd() const { return fd_.get(); }
    bool close() { return fd_.close(); }
    bool renameTo(const std::string &target)
    {
        renamed_ = rename(path_.c_str(), target.c_str()) == 0;
        return renamed_;
    }

private:
    std::string path_;
    FileDescriptor fd_;
    bool renamed_ = false;
};

// fsync, where a file system that cannot sync (EINVAL) is no failure of ours.
std::error_code sync(int fd)
{
    return fsync(fd) == 0 || errno == EINVAL ? std::error_code() : lastError();
}

// The start of the names of the temporary files that replace the file at path.
std::string tempPrefix(const std::string &path)
{
    return "." + path.substr(path.rfind('/') + 1) + ".caromb-tmp-";
}

} // namespace

void removeStaleProfileTemps(const std::string &path)
{
    const std::unique_ptr<DIR, DirCloser> dir(opendir(profileDirectoryOf(path).c_str()));
    if (!dir)
        return;
    const std::string prefix = tempPrefix(path);
    while (const dirent *entry = readdir(dir.get())) {
        if (std::string_view(entry->d_name).starts_with(prefix))
            unlinkat(dirfd(dir.get()), entry->d_name, 0);
    }
}

std::error_code replaceProfileFile(const std::string &path, std::string_view content, mode_t mode)
{
    removeStaleProfileTemps(path);
    const std::string directory = profileDirectoryOf(path);
    const std::string prefix = tempPrefix(path);

    // Opened first, so that nothing can keep the new file from being synced once it is in place.
    const FileDescriptor dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return lastError();
    std::string name = directory + "/" + prefix + "XXXXXX";
    FileDescriptor fd(mkostemp(name.data(), O_CLOEXEC));
    if (!fd)
        return lastError();
    TempFile temp(name, std::move(fd));
    if (const std::error_code error = writeProfileContent(temp.fd(), content))
        return error;
    if (fchmod(temp.fd(), mode) != 0)
        return lastError();
    if (const std::error_code error = sync(temp.fd()))
        return error;
    if (!temp.close() || !temp.renameTo(path))
        return lastError();
    return sync(dir.get());
}

} // namespace caromba
