#pragma once

#include <optional>
#include <string>

namespace caromba
{

// Where a profile file named this way lives. A bare name (without "/"), such as
// "CONTROL.INI", lives in the user's configuration directory,
// ${XDG_CONFIG_HOME:-$HOME/.config}/caromb/NAME; any other name is a path as it stands.
// Empty when there is no home directory to put a bare name in.
std::string resolveProfilePath(const std::string &name);

// The directory part of path: "." for a bare name, "/" for a file in the root.
std::string profileDirectoryOf(const std::string &path);

// Creates the directories above path that are missing, private to the user as the XDG
// base directories ask; false when that fails.
bool createProfileDirectories(const std::string &path);

// The file that path ends at after following every symbolic link, existing or not, so
// that a write replaces the target and the link stays a link; nothing for a loop.
std::optional<std::string> followProfileLinks(const std::string &path);

} // namespace caromba
