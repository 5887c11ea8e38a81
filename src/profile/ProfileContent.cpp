/*
 * Moves whole file contents between an already open descriptor and memory, carrying on after
 * interrupted calls and short transfers. Both directions loop until done and report failure as an
 * error code, taking errno right after the call that failed. Neither opens, closes or seeks: the
 * descriptor stays the caller's, and transfers start at its current offset.
 */
#include "profile/ProfileContent.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace caromba
{

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

std::optional<std::string> readProfileContent(int fd, std::error_code &error, std::size_t max)
{
    struct stat st {
    };
    if (fstat(fd, &st) != 0) {
        error = lastError();
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory
                                                         : std::errc::invalid_argument);
        return std::nullopt;
    }
    const std::error_code tooBig = std::make_error_code(std::errc::file_too_large);
    if (static_cast<std::size_t>(st.st_size) > max) {
        error = tooBig;
        return std::nullopt;
    }
    // One byte more than the file's size, so that the read which finds the end needs no
    // growth, and a file that grew since fstat is noticed.
    std::string content(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t length = 0;
    // Each request is for at least one byte, since a zero-byte read returns 0 and would pass for
    // the end of the file. A 100-byte file gets a 101-byte buffer: one read returns 100, the next
    // asks for 1 and gets 0. Growth stops at max + 1, the one extra byte that shows a file is too
    // large.
    for (;;) {
        if (length == content.size())
            content.resize(std::min(content.size() * 2, max + 1));
        const ssize_t n = read(fd, content.data() + length, content.size() - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = lastError();
            return std::nullopt;
        }
        if (n == 0)
            break;
        length += static_cast<std::size_t>(n);
        if (length > max) {
            error = tooBig;
            return std::nullopt;
        }
    }
    content.resize(length);
    error.clear();
    return content;
}

std::error_code writeProfileContent(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return lastError();
        // A zero result leaves data unchanged and could repeat forever, so it ends the loop as an
        // error.
        if (n == 0)
            return std::make_error_code(std::errc::io_error);
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

} // namespace caromba
