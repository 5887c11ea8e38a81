/*
 * Checks how an argument vector is reduced to its first parameter and whether that parameter asks
 * for configuration. A table row goes through firstParameter, and the result goes on into
 * isConfigurationRun, so each row pins both the normalised word and the decision taken from it. A
 * separate test fixes the length limit.
 */
#include "app/CommandLine.h"

#include "case_name.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace caromba;

namespace
{

struct LineCase {
    const char *what;
    std::vector<std::string> args; // argv[1..]
    std::string parameter;
    bool configuration;
};

class CommandLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(CommandLineTest, FirstParameterChoosesTheRun)
{
    const LineCase &c = GetParam();
    // The program's name takes index 0, so a row's words begin at index 1. A row without arguments
    // still gives an argc of 1.
    std::vector<const char *> argv{"caromb"};
    for (const std::string &a : c.args)
        argv.push_back(a.c_str());
    const std::string parameter = firstParameter(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parameter, c.parameter);
    // The normalised word is judged, not the raw argument: "  /c  xyz" first becomes "/C", and
    // that is what counts as configuration.
    EXPECT_EQ(isConfigurationRun(parameter), c.configuration);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        LineCase{"no argument configures", {}, "", true},
        LineCase{"slash c configures", {"/c"}, "/C", true},
        LineCase{"slash capital C configures", {"/C"}, "/C", true},
        LineCase{"dash c configures", {"-c"}, "-C", true},
        LineCase{"bare c configures", {"c"}, "C", true},
        LineCase{"only blanks configure", {"   "}, "", true},
        LineCase{"the first word counts", {"  /c  xyz"}, "/C", true},
        LineCase{"empty arguments are skipped", {"", "", "/c", "xyz"}, "/C", true},
        LineCase{"tab and newline are blanks", {"\t/c\n"}, "/C", true},
        LineCase{"slash C colon number is no configuration", {"/C:1234"}, "/C:1234", false},
        LineCase{"slash CX is no configuration", {"/CX"}, "/CX", false},
        LineCase{"slash s is no configuration", {"/s"}, "/S", false},
        LineCase{"slash p is no configuration", {"/p", "1234"}, "/P", false},
        // quotes are ordinary characters
        LineCase{"quotes are kept", {"\"/c\""}, "\"/C\"", false},
        // only a to z are upper-cased
        LineCase{"a non ASCII letter stays", {"\xc3\xa9/c"}, "\xc3\xa9/C", false},
        LineCase{"dash root is no configuration", {"-root"}, "-ROOT", false}),
    NamedByWhat());

TEST(CommandLineTest, ParameterIsCutAt255Characters)
{
    // Of 300 characters 255 are kept: the excess is dropped without an error, and what is left is
    // still upper-cased.
    const std::string longArg(300, 'x');
    const char *argv[] = {"caromb", longArg.c_str()};
    EXPECT_EQ(firstParameter(2, argv), std::string(255, 'X'));
}

} // namespace
