#include "profile/ProfileContent.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace caromba
{

std::optional<std::string> readProfileContent(int fd)
{
    struct stat st {
    };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > ProfileFileMax)
        return std::nullopt;
    // One byte more than the file's size, so that the read which finds the end needs no
    // growth, and a file that grew since fstat is noticed.
    std::string content(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == content.size())
            content.resize(std::min(content.size() * 2, ProfileFileMax + 1));
        const ssize_t n = read(fd, content.data() + length, content.size() - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        length += static_cast<std::size_t>(n);
        if (length > ProfileFileMax)
            return std::nullopt;
    }
    content.resize(length);
    return content;
}

bool writeProfileContent(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace caromba
