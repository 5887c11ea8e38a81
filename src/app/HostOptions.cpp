/*
 * Works out from the arguments and an environment value which X window, if any, a run should draw
 * into. hostTargetOfRun first rules out configuration runs, so a malformed id can throw only in a
 * saver run. parseHostTarget then reads the arguments and, last, the environment value, passing
 * each id through parseWindowId.
 */
#include "app/HostOptions.h"

#include "app/CommandLine.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace caromba
{

std::optional<std::uint32_t> parseWindowId(const std::string &text)
{
    std::string_view digits = text;
    int base = 10;
    // from_chars takes no 0x prefix, so it is cut off here: "0x1f" is read as "1f" in base 16,
    // giving 31. A bare "0x" stays decimal and fails at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    std::uint32_t id = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), id, base);
    // The end check rejects trailing characters, as in "12ab"; a number above 32 bits sets error.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || id == 0)
        return std::nullopt;
    return id;
}

std::optional<HostTarget> parseHostTarget(int argc, const char *const *argv,
                                          const char *xscreensaverWindow)
{
    std::optional<HostTarget> target;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-root" || arg == "--root") {
            // Root never replaces a window id given earlier, while a later window id replaces
            // root.
            if (!target)
                target = HostTarget{HostTarget::Kind::Root, 0};
        } else if (arg == "-window-id" || arg == "--window-id" || arg.starts_with("--window-id=")) {
            const char *text = nullptr;
            if (arg.starts_with("--window-id="))
                text = argv[i] + std::string_view("--window-id=").size();
            else if (i + 1 < argc)
                text = argv[++i];
            else
                throw std::invalid_argument("-window-id needs a window id");
            const std::optional<std::uint32_t> id = parseWindowId(text);
            if (!id)
                throw std::invalid_argument(std::string("not a window id: ") + text);
            target = HostTarget{HostTarget::Kind::Window, *id};
        }
    }
    // An empty value counts as unset. A bad id among the arguments has already thrown by now, even
    // when this value is good.
    if (xscreensaverWindow && *xscreensaverWindow) {
        const std::optional<std::uint32_t> id = parseWindowId(xscreensaverWindow);
        if (!id)
            throw std::invalid_argument(std::string("XSCREENSAVER_WINDOW is not a window id: ") +
                                        xscreensaverWindow);
        target = HostTarget{HostTarget::Kind::Window, *id};
    }
    return target;
}

std::optional<HostTarget> hostTargetOfRun(const std::string &upperParameter, int argc,
                                          const char *const *argv, const char *xscreensaverWindow)
{
    if (isConfigurationRun(upperParameter))
        return std::nullopt;
    return parseHostTarget(argc, argv, xscreensaverWindow);
}

} // namespace caromba
