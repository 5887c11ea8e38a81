#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace caromba
{

// Where a host (XScreenSaver, a preview) wants the saver drawn: into a window of its own,
// given as -window-id ID or XSCREENSAVER_WINDOW, or into the root window (-root).
struct HostTarget {
    enum class Kind { Window, Root };
    Kind kind = Kind::Window;
    std::uint32_t window = 0; // for Kind::Window
    bool operator==(const HostTarget &) const = default;
};

// The host target that the arguments and the XSCREENSAVER_WINDOW value (null when unset)
// ask for, or none. XSCREENSAVER_WINDOW wins over -root, as it does for XScreenSaver's own
// savers. Throws std::invalid_argument for a window id that is no number.
std::optional<HostTarget> parseHostTarget(int argc, const char *const *argv,
                                          const char *xscreensaverWindow);

// The host target of the run that the upper-cased first parameter chooses: a configuration
// run has none, whatever follows it; a saver run has what parseHostTarget finds.
std::optional<HostTarget> hostTargetOfRun(const std::string &upperParameter, int argc,
                                          const char *const *argv, const char *xscreensaverWindow);

// A window id in decimal or 0x hex; none when it is no 32-bit number above 0.
std::optional<std::uint32_t> parseWindowId(const std::string &text);

} // namespace caromba
