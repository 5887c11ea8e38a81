#pragma once

#include "core/Version.h"
#include "settings/SettingsOverrides.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace caromba
{

// What caromb's options ask for beside the first parameter, which alone chooses between
// the dialog and the saver. Options come in XScreenSaver's style (-mode trails, -bmp1 FILE)
// or with two dashes (--mode trails, --mode=trails); words that are no option are left to
// the first-parameter rule.
struct RunOptions {
    enum class Action { Run, Help, Version, InstallXScreenSaver };
    Action action = Action::Run;
    bool only = false; // --only: XScreenSaver shows Caromba alone
    SettingsOverrides overrides;
    // The options after the first parameter that are neither ours nor Qt's, as written
    // (without a value after "="), in their order.
    std::vector<std::string> unknown;
};

// An option that is not followed by a value it can take.
class RunOptionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Throws RunOptionError for a bad value, unless something other than a run is asked for.
RunOptions parseRunOptions(int argc, const char *const *argv);

// Does what the options ask before any window exists: prints the usage or the version,
// edits ~/.xscreensaver, or reports a bad value (exit code 2); then gives the exit code.
// Otherwise fixes a saver run's settings overrides, names each unknown option on standard
// error, and gives nothing.
std::optional<int> handleRunOptions(int argc, const char *const *argv, bool saverRun);

extern const std::string CarombUsage;

} // namespace caromba
