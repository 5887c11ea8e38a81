/*
 * Runs handleRunOptions on whole argument lists and checks its four results together: the exit
 * code or its absence, standard output, standard error and the process-wide settings overrides. A
 * marker override is stored before the call, so that a run which must leave the overrides alone
 * can be told from one which replaces them. TearDown clears that shared state, which would
 * otherwise reach the next test in the same program.
 */
#include "app/RunOptions.h"

#include "captured_output.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace caromba;

namespace
{

struct HandleCase {
    const char *name;
    std::vector<std::string> args;
    bool saverRun;
    std::optional<int> exit; // nothing: the run goes on
    std::string out, err;    // what is printed; out "usage" stands for the usage text
    // Compared only when a saver run goes on; in the other rows it stays empty, and the marker
    // stored before the call is expected instead.
    SettingsOverrides overrides;
};

class HandleRunOptionsTest : public ::testing::TestWithParam<HandleCase>
{
protected:
    void TearDown() override { setSettingsOverrides({}); }
};

// Help, version and errors end the run before any window with their exit codes; a saver
// run's options become its overrides, and the dialog takes none.
TEST_P(HandleRunOptionsTest, EndsWithTheExitCodeOrGoesOnWithTheOverrides)
{
    const HandleCase &c = GetParam();
    SettingsOverrides before;
    before.Gravity = 9; // what an earlier call left, unless this one sets them
    setSettingsOverrides(before);
    std::vector<const char *> argv{"caromb"};
    for (const std::string &a : c.args)
        argv.push_back(a.c_str());
    std::optional<int> exit;
    std::string out, err;
    {
        // The capture ends with this block, before the expectations, so that a failure message
        // reaches the real output. Both texts have to be fetched inside it, because its temporary
        // files close with it.
        CapturedOutput output;
        exit = handleRunOptions(int(argv.size()), argv.data(), c.saverRun);
        out = output.out();
        err = output.err();
    }
    EXPECT_EQ(exit, c.exit);
    EXPECT_EQ(out, c.out == "usage" ? std::string(CarombUsage) : c.out);
    EXPECT_EQ(err, c.err);
    // Only a saver run without an exit code replaces the overrides. For {"/s"} the new set is
    // empty, so the marker's Gravity of 9 must be gone; for {"/c", "-mode", "trails"} it must
    // still be there.
    const bool sets = c.saverRun && !c.exit;
    EXPECT_EQ(currentSettingsOverrides(), sets ? c.overrides : before);
}

// What -mode trails together with -progress has to give, where trails is mode 1. Unknown options
// between the two must not alter it.
SettingsOverrides trailsWithProgress()
{
    SettingsOverrides overrides;
    overrides.Mode = 1;
    overrides.ShowProgress = true;
    return overrides;
}

// In the exit column {} is an empty optional, a run that goes on, while 0 is an exit with success.
// The same "-mode sideways" ends a saver run with 2 and leaves the dialog running in silence.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandleRunOptionsTest,
    ::testing::Values(
        HandleCase{"HelpPrintsTheUsage", {"--help"}, false, 0, "usage", "", {}},
        HandleCase{"HelpInASaverRun", {"/s", "-mode", "trails", "-h"}, true, 0, "usage", "", {}},
        HandleCase{"VersionPrintsTheVersion",
                   {"--version"},
                   false,
                   0,
                   std::string(CarombVersion) + "\n",
                   "",
                   {}},
        HandleCase{"ABadValueEndsASaverRunWithAUsageError",
                   {"/s", "-mode", "sideways"},
                   true,
                   2,
                   "",
                   "caromb: -mode takes normal, trails, spotty or checkers, not \"sideways\" "
                   "(caromb --help lists the options)\n",
                   {}},
        HandleCase{"TheDialogIgnoresBadValues", {"/c", "-mode", "sideways"}, false, {}, "", "", {}},
        HandleCase{"ASaverRunsOptionsBecomeItsOverrides",
                   {"/s", "-mode", "trails", "-progress"},
                   true,
                   {},
                   "",
                   "",
                   trailsWithProgress()},
        HandleCase{"ASaverRunWithoutOptionsHasNoOverrides", {"/s"}, true, {}, "", "", {}},
        HandleCase{"ASaverRunNamesEachUnknownOptionAndGoesOn",
                   {"/s", "-noprogress", "-mode", "trails", "--fps=60", "-progress"},
                   true,
                   {},
                   "",
                   "caromb: ignoring unknown option -noprogress\n"
                   "caromb: ignoring unknown option --fps\n",
                   trailsWithProgress()},
        HandleCase{"TheDialogNamesNoUnknownOption", {"/c", "-noprogress"}, false, {}, "", "", {}},
        HandleCase{"TheDialogTakesNoOverrides", {"/c", "-mode", "trails"}, false, {}, "", "", {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
