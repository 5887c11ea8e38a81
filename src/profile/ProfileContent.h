#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace caromba
{

// The largest profile file read or rewritten; a bigger one is not a profile file of ours.
inline constexpr std::size_t ProfileFileMax = std::size_t{256} << 20;

// The whole content of an open regular file, or nothing with error saying why: the read's
// own error, EISDIR or EINVAL for what is no regular file, EFBIG for a file larger than max.
std::optional<std::string> readProfileContent(int fd, std::error_code &error,
                                              std::size_t max = ProfileFileMax);

// errno as an error code, for the call that has just failed.
std::error_code lastError();

// Writes all of data; the error of the write that failed, or none.
std::error_code writeProfileContent(int fd, std::string_view data);

} // namespace caromba
