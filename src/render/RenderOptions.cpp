/*
 * Turns the command line's words into a RenderOptions in one pass from left to right. Options
 * other than the help and version ones take the next word as their value, whatever it looks like,
 * and parseNumber and parseSize accept a number only if the whole text is one. The first word that
 * does not fit throws a UsageError, so a caller never gets half-read options.
 */
#include "render/RenderOptions.h"

#include <charconv>
#include <set>

namespace caromba
{

const char *const RenderUsage =
    "usage: caromb-render [options]\n"
    "Runs the saver window and engine without a display, as a test run from the setup\n"
    "dialog would, and writes what it drew. No settings are written.\n"
    "  --profile FILE     read the settings from FILE (default: the user's CONTROL.INI)\n"
    "  --set KEY=VALUE    then set one setting as the profile would (repeatable)\n"
    "  --size WxH         the screen size (default 640x480; at most 16384 a side\n"
    "                     and 67108864 pixels in all)\n"
    "  --frames N         frames to run (default 0)\n"
    "  --seed N           seed the random generator with N instead of the time of day\n"
    "  --out FILE.png     save the screen after the last frame, in the format that the\n"
    "                     suffix names (.png, .jpg, .bmp ...; PNG without one)\n"
    "  --trace FILE|-     write the ball state after the set-up and after every frame\n"
    "  --backdrops PREFIX save the two backdrops as PREFIX1.png and PREFIX2.png\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

namespace
{

// from_chars skips no blanks and takes no plus sign, and stop must reach the end: "12x" reads 12
// but is refused. A number too large for T is an error too, not wrapped.
template <typename T> bool parseNumber(const std::string &text, T &value)
{
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

QSize parseSize(const std::string &text)
{
    const auto x = text.find('x');
    int width = 0, height = 0;
    // The npos test must come first, as substr would otherwise take the whole text for both sides.
    // "640x480x2" splits at the first x, and "480x2" is then no number.
    if (x == std::string::npos || !parseNumber(text.substr(0, x), width) ||
        !parseNumber(text.substr(x + 1), height) || width < 1 || height < 1 ||
        width > MaxRenderSide || height > MaxRenderSide)
        throw UsageError("--size wants WxH, each from 1 to " + std::to_string(MaxRenderSide) +
                         ", not \"" + text + "\"");
    return QSize(width, height);
}

} // namespace

// A repeated option replaces its earlier value, except --set, which adds to the list. Help and
// version do not end the pass: a bad option after them still throws.
RenderOptions parseRenderOptions(const std::vector<std::string> &arguments)
{
    RenderOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &option = arguments[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        if (option == "--version") {
            options.version = true;
            continue;
        }
        static const std::set<std::string> valued = {"--profile", "--set",      "--size",
                                                     "--frames",  "--seed",     "--out",
                                                     "--trace",   "--backdrops"};
        if (!valued.count(option))
            throw UsageError("unknown option \"" + option + "\"");
        if (i + 1 >= arguments.size())
            throw UsageError(option + " wants a value");
        // option still refers to the option's own word, as it was bound before i moved on.
        const std::string &value = arguments[++i];
        if (option == "--profile") {
            options.profile = value;
        } else if (option == "--set") {
            const auto equals = value.find('=');
            // The first equals sign splits: "A=b=c" gives key "A" and value "b=c". The value may
            // be empty, the key may not.
            if (equals == std::string::npos || equals == 0)
                throw UsageError("--set wants KEY=VALUE, not \"" + value + "\"");
            options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (option == "--size") {
            options.size = parseSize(value);
        } else if (option == "--frames") {
            // frames is signed, so "-1" parses and needs the test against 0; the unsigned seed
            // refuses a minus sign in parseNumber.
            if (!parseNumber(value, options.frames) || options.frames < 0)
                throw UsageError("--frames wants a count from 0 on, not \"" + value + "\"");
        } else if (option == "--seed") {
            std::uint32_t seed = 0;
            if (!parseNumber(value, seed))
                throw UsageError("--seed wants a number from 0 to 4294967295, not \"" + value +
                                 "\"");
            options.seed = seed;
        } else if (option == "--out") {
            options.out = value;
        } else if (option == "--trace") {
            options.trace = value;
        } else {
            // What remains is --backdrops. A name added to valued needs a branch of its own, or
            // its value lands here.
            options.backdrops = value;
        }
    }
    return options;
}

} // namespace caromba
