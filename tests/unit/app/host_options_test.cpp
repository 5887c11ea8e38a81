/*
 * Checks which host target, if any, a run gets from its arguments and from a value for
 * XSCREENSAVER_WINDOW. That value is passed as a parameter, so the process environment plays no
 * part. targetOf takes the two steps in order: firstParameter finds the word that chooses the run,
 * and hostTargetOfRun decides from it, the full argument list and the environment value. Malformed
 * ids in a saver run are tested apart from the table, since they throw instead of giving a result.
 */
#include "app/CommandLine.h"
#include "app/HostOptions.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace caromba;

namespace
{

struct RunCase {
    const char *name;
    std::vector<std::string> args; // argv[1..]
    // Null stands for a variable that is not set.
    const char *xscreensaverWindow;
    std::optional<HostTarget> target;
};

// gtest finds this overload through the argument's namespace and prints the row's name in its
// messages instead of the bytes of the struct.
void PrintTo(const RunCase &c, std::ostream *out)
{
    *out << c.name;
}

class HostTargetOfRunTest : public ::testing::TestWithParam<RunCase>
{
};

std::optional<HostTarget> targetOf(const std::vector<std::string> &args, const char *env)
{
    std::vector<const char *> argv{"caromb"};
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    const int argc = static_cast<int>(argv.size());
    return hostTargetOfRun(firstParameter(argc, argv.data()), argc, argv.data(), env);
}

// Only the first parameter chooses the run: after a configuration word the host options,
// even malformed ones, are ignored, and so is XSCREENSAVER_WINDOW.
TEST_P(HostTargetOfRunTest, OnlyASaverRunHasAHost)
{
    const RunCase &c = GetParam();
    EXPECT_EQ(targetOf(c.args, c.xscreensaverWindow), c.target);
}

constexpr HostTarget root{HostTarget::Kind::Root, 0};

// Ids are hexadecimal after 0x and decimal otherwise, so 0x2a gives window 42 and 16 stays 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostTargetOfRunTest,
    ::testing::Values(
        RunCase{"ConfigurationThenRoot", {"/c", "-root"}, nullptr, std::nullopt},
        RunCase{"ConfigurationThenWindowIdWithoutId", {"/c", "-window-id"}, nullptr, std::nullopt},
        RunCase{"ConfigurationThenBadWindowId", {"-C", "-window-id", "x"}, nullptr, std::nullopt},
        RunCase{"ConfigurationWithHostEnvironment", {"c"}, "0x10", std::nullopt},
        RunCase{"NoParameterWithHostEnvironment", {}, "0x10", std::nullopt},
        RunCase{"NoParameterWithBadHostEnvironment", {}, "nonsense", std::nullopt},
        RunCase{"RootFirst", {"-root"}, nullptr, root},
        RunCase{"SaverThenRoot", {"/s", "-root"}, nullptr, root},
        RunCase{"WindowIdFirst",
                {"-window-id", "0x2a"},
                nullptr,
                HostTarget{HostTarget::Kind::Window, 42}},
        RunCase{"WindowIdWithItsValueAttached",
                {"/s", "--window-id=0x2a"},
                nullptr,
                HostTarget{HostTarget::Kind::Window, 42}},
        RunCase{
            "SaverWithHostEnvironment", {"/s"}, "16", HostTarget{HostTarget::Kind::Window, 16}}),
    [](const ::testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

// A missing, zero or empty id throws, and so does an environment value that is no number. The same
// "nonsense" passes unnoticed in the table's run without parameters, because that run is a
// configuration and has no host.
TEST(HostTargetOfRunTest, ASaverRunWithAMalformedWindowIdIsAUsageError)
{
    EXPECT_THROW(targetOf({"/s", "-window-id"}, nullptr), std::invalid_argument);
    EXPECT_THROW(targetOf({"-window-id", "0"}, nullptr), std::invalid_argument);
    EXPECT_THROW(targetOf({"/s", "--window-id="}, nullptr), std::invalid_argument);
    EXPECT_THROW(targetOf({"/s"}, "nonsense"), std::invalid_argument);
}

} // namespace
