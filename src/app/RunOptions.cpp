/*
 * Reads the options that follow the run choice and acts on them before any window exists.
 * parseRunOptions walks the arguments once and fills a RunOptions, with small converters turning
 * each value into a setting or throwing RunOptionError. Errors are held until the whole line is
 * read, because a later option may ask for something other than a run. handleRunOptions then
 * either finishes the program with an exit code or passes the overrides on and lets the run
 * continue.
 */
#include "app/RunOptions.h"

#include "app/CommandLine.h"
#include "app/XScreenSaverList.h"
#include "engine/DrawModes.h"
#include "profile/ProfileText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace caromba
{

namespace
{

// Changes only A to Z, so the result does not depend on the locale and other bytes pass unchanged.
std::string lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// "normal, trails, spotty or checkers": the words that -mode takes, as help and errors say them.
std::string modeWords()
{
    std::string words;
    for (std::size_t i = 0; i < DrawModes.size(); ++i) {
        // With four names, the second and third are preceded by ", " and the last by " or ".
        if (i > 0)
            words += i + 1 < DrawModes.size() ? ", " : " or ";
        words += lower(DrawModes[i].name);
    }
    return words;
}

// The whole text must be the number: "5x" leaves end short of the text's end, and from_chars
// accepts neither a leading blank nor a plus sign. Both bounds are included.
std::optional<int> integerIn(std::string_view text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < low ||
        value > high)
        return std::nullopt;
    return value;
}

// The result is an index into DrawModes, so the order of that table fixes what a number means.
// Names are tried first, in any letter case, then a number from 0 to the last index.
std::int16_t modeFrom(const std::string &option, std::string_view text)
{
    const std::string name = lower(text);
    for (std::size_t i = 0; i < DrawModes.size(); ++i) {
        if (name == lower(DrawModes[i].name))
            return static_cast<std::int16_t>(i);
    }
    if (const std::optional<int> number =
            integerIn(text, 0, static_cast<int>(DrawModes.size()) - 1))
        return static_cast<std::int16_t>(*number);
    throw RunOptionError(option + " takes " + modeWords() + ", not \"" + std::string(text) + "\"");
}

std::int16_t strengthFrom(const std::string &option, std::string_view text)
{
    if (const std::optional<int> number = integerIn(text, 0, 10))
        return static_cast<std::int16_t>(*number);
    throw RunOptionError(option + " takes a whole number from 0 to 10, not \"" + std::string(text) +
                         "\"");
}

// Qt's own options, which QApplication takes from the same command line: no option of
// ours, but no unknown one either. Those that take a value take the next word.
constexpr std::array<std::string_view, 12> qtOptionsWithValue = {
    "-platform",        "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon",        "-qwindowtitle",  "-session",
    "-display",         "-geometry",           "-style",         "-stylesheet"};
constexpr std::array<std::string_view, 3> qtOptions = {"-reverse", "-widgetcount",
                                                       "-qmljsdebugger"};

bool isIn(std::string_view name, std::span<const std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string pathFrom(const std::string &option, std::string_view text)
{
    // The limit counts bytes, not characters, so a UTF-8 name with accents reaches it sooner. A
    // path of exactly ProfileValueMax bytes is accepted.
    if (text.size() > ProfileValueMax)
        throw RunOptionError(option + " takes a path of at most " +
                             std::to_string(ProfileValueMax) + " bytes");
    return std::string(text);
}

} // namespace

const std::string CarombUsage =
    "Usage: caromb [/c]                   the setup dialog (also with -c, c or nothing)\n"
    "       caromb /s [OPTION...]         the saver on the whole screen\n"
    "       caromb -root [OPTION...]      the saver in XSCREENSAVER_WINDOW or the root window\n"
    "       caromb -window-id ID [OPTION...]  the saver in the window ID, as a preview\n"
    "       caromb --install-xscreensaver [--only]\n"
    "                  adds Caromba to the programs: of ~/.xscreensaver; --only also makes\n"
    "                  it the one saver XScreenSaver shows\n"
    "The first parameter chooses the run, in any letter case.\n"
    "\n"
    "Options of a saver run, for this run only (the settings file stays as it is):\n"
    "  -bmp1 FILE, -bmp2 FILE   the pictures seen through ball 1 and ball 2\n"
    "  -mode MODE               " +
    modeWords() +
    "\n"
    "  -gravity N, -friction N  0 to 10\n"
    "  -progress, -no-progress  show or hide positions, velocities and energy\n"
    "Each may also be written with two dashes.  -h, --help: this text; --version.\n"
    "\n"
    "Settings: ${XDG_CONFIG_HOME:-~/.config}/caromb/CONTROL.INI, written by the dialog.\n";

RunOptions parseRunOptions(int argc, const char *const *argv)
{
    RunOptions options;
    std::optional<RunOptionError> firstError;
    // --install-xscreensaver takes --only and nothing else.
    std::optional<std::string> notForInstall;
    // The first parameter chooses the run, whatever it reads like.
    const int first = firstParameterIndex(argc, argv);
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // This stands before the dash test so that plain words count too. The whole argument is
        // compared, so "--only=x" is also remembered as not fitting an install.
        if (!notForInstall && arg != "--install-xscreensaver" && arg != "-install-xscreensaver" &&
            arg != "--only" && arg != "-only")
            notForInstall = std::string(arg);
        if (!arg.starts_with('-') || arg.size() < 2)
            continue;
        // One form for both spellings: "--mode=x" and "--mode x" read as "-mode x".
        std::optional<std::string_view> attached;
        // Only the two-dash form is split at "=". A one-dash "-mode=x" keeps its "=" in the name
        // and so does not match "-mode" below.
        if (arg.starts_with("--")) {
            arg.remove_prefix(1);
            if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
                attached = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
            }
        }
        const std::string name(arg);
        // As the user wrote it, without an attached value.
        const std::string_view written(
            argv[i], attached ? std::size_t(attached->data() - 1 - argv[i]) : std::strlen(argv[i]));
        // Gives the attached text even when it is empty, so "--bmp1=" sets an empty path.
        // Otherwise it takes the next argument, even one starting with a dash, and moves i past
        // it. Call it at most once per option, since a second call would consume another argument.
        const auto value = [&]() -> std::string_view {
            if (attached)
                return *attached;
            if (i + 1 >= argc)
                throw RunOptionError(name + " needs a value");
            return argv[++i];
        };
        try {
            if (name == "-h" || name == "-help")
                options.action = RunOptions::Action::Help;
            else if (name == "-version") {
                // Help outranks version, and version outranks install, in whatever order they
                // appear: "--version --help" ends as Help.
                if (options.action != RunOptions::Action::Help)
                    options.action = RunOptions::Action::Version;
            } else if (name == "-install-xscreensaver") {
                if (options.action == RunOptions::Action::Run)
                    options.action = RunOptions::Action::InstallXScreenSaver;
            } else if (name == "-only")
                options.only = true;
            else if (name == "-window-id" || name == "-root") {
                // The id is skipped so that it is not examined as an option; parseHostTarget reads
                // it separately.
                if (name == "-window-id" && !attached)
                    ++i; // a host option; its value is no option of ours
            } else if (name == "-bmp1")
                options.overrides.BMP1 = pathFrom(name, value());
            else if (name == "-bmp2")
                options.overrides.BMP2 = pathFrom(name, value());
            else if (name == "-mode")
                options.overrides.Mode = modeFrom(name, value());
            else if (name == "-gravity")
                options.overrides.Gravity = strengthFrom(name, value());
            else if (name == "-friction")
                options.overrides.Friction = strengthFrom(name, value());
            else if (name == "-progress")
                options.overrides.ShowProgress = true;
            else if (name == "-no-progress")
                options.overrides.ShowProgress = false;
            else if (const std::string_view bare = std::string_view(name).substr(0, name.find('='));
                     isIn(bare, qtOptionsWithValue) || isIn(bare, qtOptions)) {
                // For "-style=fusion" bare is "-style" but name is longer, so the value is already
                // in this argument and nothing is skipped. For "-style fusion" the two are equal
                // and the next word is passed over.
                if (bare == name && isIn(bare, qtOptionsWithValue) && !attached)
                    ++i; // its value
            } else if (i != first)
                options.unknown.emplace_back(written);
        } catch (const RunOptionError &error) {
            // Keeps the first error and reads on. In "-gravity 11 --help" the 11 is already
            // consumed when strengthFrom throws, and the following --help still sets the action,
            // so no error is raised.
            if (!firstError)
                firstError = error;
        }
    }
    if (firstError && options.action == RunOptions::Action::Run)
        throw *firstError;
    // The first parameter is not exempt here: "/s --install-xscreensaver" is refused with "/s"
    // named in the message.
    if (notForInstall && options.action == RunOptions::Action::InstallXScreenSaver)
        throw RunOptionError("--install-xscreensaver takes only --only, not \"" + *notForInstall +
                             "\"");
    return options;
}

// Help, version and install are handled whatever saverRun says, so "/c --help" prints the usage
// instead of opening the dialog. An empty result tells the caller to go on starting up.
std::optional<int> handleRunOptions(int argc, const char *const *argv, bool saverRun)
{
    RunOptions options;
    try {
        options = parseRunOptions(argc, argv);
    } catch (const RunOptionError &error) {
        // The setup dialog takes no options: after its first parameter nothing counts.
        if (!saverRun)
            return std::nullopt;
        std::fprintf(stderr, "caromb: %s (caromb --help lists the options)\n", error.what());
        return 2;
    }
    switch (options.action) {
    case RunOptions::Action::Help:
        // fputs adds no newline, and the usage text ends with its own; puts below adds one after
        // the version.
        std::fputs(CarombUsage.c_str(), stdout);
        return 0;
    case RunOptions::Action::Version:
        std::puts(CarombVersion);
        return 0;
    case RunOptions::Action::InstallXScreenSaver:
        return installIntoXScreenSaver(options.only);
    case RunOptions::Action::Run:
        break;
    }
    // Only Action::Run gets this far. A configuration run leaves before the overrides are set, so
    // options after "/c" do not reach the settings.
    if (!saverRun)
        return std::nullopt;
    // The run goes on: an unknown option changes nothing, but a typo should not go unseen.
    for (const std::string &option : options.unknown)
        std::fprintf(stderr, "caromb: ignoring unknown option %s\n", option.c_str());
    // Called for each saver run that goes on, even when no option set a value.
    setSettingsOverrides(options.overrides);
    return std::nullopt;
}

} // namespace caromba
