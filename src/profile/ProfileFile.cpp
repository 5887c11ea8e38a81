#include "profile/ProfileFile.h"

#include "core/FileDescriptor.h"
#include "profile/ProfileContent.h"
#include "profile/ProfileLock.h"
#include "profile/ProfilePath.h"
#include "profile/ProfileReplace.h"
#include "profile/ProfileText.h"

#include <fcntl.h>
#include <optional>
#include <span>

namespace caromba
{

namespace
{

// The text with every entry set in section, or nothing when one cannot be stored.
std::optional<std::string> withProfileValues(std::string text, std::string_view section,
                                             std::span<const ProfileEntry> entries)
{
    for (const ProfileEntry &entry : entries) {
        std::optional<std::string> next = withProfileValue(text, section, entry.key, entry.value);
        if (!next)
            return std::nullopt;
        text = std::move(*next);
    }
    return text;
}

bool writeLocked(const ProfileLock &lock, const std::string &target, std::string_view section,
                 std::span<const ProfileEntry> entries)
{
    std::error_code error;
    const std::optional<std::string> content = readProfileContent(lock.fd(), error);
    if (!content)
        return false;
    const std::optional<std::string> updated = withProfileValues(*content, section, entries);
    if (!updated)
        return false;
    if (*updated != *content)
        return !replaceProfileFile(target, *updated, lock.mode());
    // Nothing to replace; what a writer that died left is still cleared away.
    removeStaleProfileTemps(target);
    return true;
}

} // namespace

std::string ProfileFile::content() const
{
    const std::string path = resolveProfilePath(name_);
    if (path.empty())
        return {};
    // Non-blocking, so that a FIFO put where the file should be cannot hang the read.
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return {};
    std::error_code error;
    return readProfileContent(fd.get(), error).value_or(std::string());
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const
{
    std::optional<std::string> value = findProfileValue(content(), section, key);
    return value ? std::move(*value) : std::string(fallback);
}

std::vector<std::string> ProfileFile::readStrings(std::string_view section,
                                                  std::span<const ProfileEntry> entries) const
{
    std::vector<std::string_view> keys;
    keys.reserve(entries.size());
    for (const ProfileEntry &entry : entries)
        keys.push_back(entry.key);
    std::vector<std::optional<std::string>> found = findProfileValues(content(), section, keys);
    std::vector<std::string> values;
    values.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        values.push_back(found[i] ? std::move(*found[i]) : entries[i].value);
    return values;
}

bool ProfileFile::writeStrings(std::string_view section, std::span<const ProfileEntry> entries)
{
    // Refuse what cannot be stored before anything on disk is touched.
    if (!withProfileValues({}, section, entries))
        return false;
    const std::string path = resolveProfilePath(name_);
    if (path.empty())
        return false;
    // A bare name was placed in the configuration directory, which may not exist yet.
    if (path != name_ && !createProfileDirectories(path))
        return false;
    const std::optional<std::string> target = followProfileLinks(path);
    if (!target)
        return false;

    ProfileLock lock;
    if (!lock.acquire(*target))
        return false;
    if (writeLocked(lock, *target, section, entries))
        return true;
    lock.removeIfCreated();
    return false;
}

bool ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value)
{
    const ProfileEntry entry{key, std::string(value)};
    return writeStrings(section, std::span(&entry, 1));
}

} // namespace caromba
