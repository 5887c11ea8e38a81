#include "profile/ProfileFile.h"

#include "profile/FileDescriptor.h"
#include "profile/ProfileContent.h"
#include "profile/ProfileLock.h"
#include "profile/ProfilePath.h"
#include "profile/ProfileReplace.h"
#include "profile/ProfileText.h"

#include <fcntl.h>

namespace caromba
{

namespace
{

bool WriteLocked(const ProfileLock &lock, const std::string &target, std::string_view section,
                 std::string_view key, std::string_view value)
{
    const std::optional<std::string> content = ReadProfileContent(lock.fd());
    if (!content)
        return false;
    const std::optional<std::string> updated = WithProfileValue(*content, section, key, value);
    if (!updated)
        return false;
    return *updated == *content || ReplaceProfileFile(target, *updated, lock.mode());
}

} // namespace

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const
{
    const std::string path = ResolveProfilePath(name_);
    if (path.empty())
        return std::string(fallback);
    // Non-blocking, so that a FIFO put where the file should be cannot hang the read.
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return std::string(fallback);
    const std::optional<std::string> content = ReadProfileContent(fd.get());
    if (!content)
        return std::string(fallback);
    std::optional<std::string> value = FindProfileValue(*content, section, key);
    return value ? std::move(*value) : std::string(fallback);
}

bool ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value)
{
    // Refuse what cannot be stored before anything on disk is touched.
    if (!WithProfileValue({}, section, key, value))
        return false;
    const std::string path = ResolveProfilePath(name_);
    if (path.empty())
        return false;
    // A bare name was placed in the configuration directory, which may not exist yet.
    if (path != name_ && !CreateProfileDirectories(path))
        return false;
    const std::optional<std::string> target = FollowProfileLinks(path);
    if (!target)
        return false;

    ProfileLock lock;
    if (!lock.acquire(*target))
        return false;
    if (WriteLocked(lock, *target, section, key, value))
        return true;
    lock.removeIfCreated();
    return false;
}

} // namespace caromba
