#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace caromba
{

// The largest profile file read or rewritten; a bigger one is not a profile file of ours.
inline constexpr std::size_t ProfileFileMax = std::size_t{256} << 20;

// The whole content of an open regular file, or nothing when it cannot be read or is
// larger than ProfileFileMax.
std::optional<std::string> readProfileContent(int fd);

// Writes all of data; false on an error.
bool writeProfileContent(int fd, std::string_view data);

} // namespace caromba
