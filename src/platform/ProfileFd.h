#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// An open file descriptor of the profile layer, closed when it goes.
class ProfileFd
{
public:
    ProfileFd() = default;
    explicit ProfileFd(int fd) : fd_(fd) {}
    ProfileFd(const ProfileFd &) = delete;
    ProfileFd &operator=(const ProfileFd &) = delete;
    ProfileFd(ProfileFd &&other) noexcept;
    ProfileFd &operator=(ProfileFd &&other) noexcept;
    ~ProfileFd();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // Closes now and tells whether the close reported no error.
    bool close();

private:
    int fd_ = -1;
};

// The largest profile file read or rewritten; a bigger one is not a profile file of ours.
inline constexpr std::size_t ProfileFileMax = std::size_t{256} << 20;

// The whole content of an open regular file, or nothing when it cannot be read or is
// larger than ProfileFileMax.
std::optional<std::string> ReadProfileContent(int fd);

// Writes all of data; false on an error.
bool WriteProfileContent(int fd, std::string_view data);
