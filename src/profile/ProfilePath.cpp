/*
 * Turns a profile name into the path of the real file that a write replaces. A write resolves the
 * name first, then creates the directories for a bare name, and follows links last. The steps
 * share no state: each takes a path and reports failure as an empty string, false or an empty
 * optional.
 */
#include "profile/ProfilePath.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace caromba
{

namespace
{

// The XDG base directory rules take only an absolute path from the environment.
std::optional<std::string> absoluteFromEnvironment(const char *variable)
{
    const char *value = std::getenv(variable);
    if (value && value[0] == '/')
        return std::string(value);
    return std::nullopt;
}

std::string configHome()
{
    // An unset, empty or relative variable passes the choice on to the next source, ending with
    // the user's password entry.
    if (auto config = absoluteFromEnvironment("XDG_CONFIG_HOME"))
        return *config;
    if (auto home = absoluteFromEnvironment("HOME"))
        return *home + "/.config";
    if (const passwd *user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
        return std::string(user->pw_dir) + "/.config";
    return {};
}

} // namespace

std::string profileDirectoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string resolveProfilePath(const std::string &name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const std::string config = configHome();
    return config.empty() || name.empty() ? std::string() : config + "/caromb/" + name;
}

bool createProfileDirectories(const std::string &path)
{
    const std::string directory = profileDirectoryOf(path);
    // Parents come first: "/home/u/.config/caromb/A.INI" tries /home, /home/u, /home/u/.config,
    // then the whole directory once no slash is left. Starting at 1 skips the root slash, which
    // would give an empty name.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

std::optional<std::string> followProfileLinks(const std::string &path)
{
    std::string current = path;
    // As many links as the kernel follows before it reports a loop.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {
        };
        // A missing file is still an answer: the target of a dangling link is the file to create.
        if (lstat(current.c_str(), &st) != 0)
            return errno == ENOENT ? std::optional(current) : std::nullopt;
        if (!S_ISLNK(st.st_mode))
            return current;
        // readlink shortens silently and adds no terminator, so the buffer has room to spare and a
        // completely filled one is refused as possibly cut.
        std::vector<char> target(static_cast<std::size_t>(st.st_size) + 2);
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return std::nullopt;
        const std::string link(target.data(), static_cast<std::size_t>(n));
        // A relative link counts from the directory that holds it: /a/b linking to c leads to
        // /a/c.
        current = link.front() == '/' ? link : profileDirectoryOf(current) + "/" + link;
    }
    return std::nullopt;
}

} // namespace caromba
