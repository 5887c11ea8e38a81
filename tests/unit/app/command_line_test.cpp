#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace caromba;

namespace
{

struct LineCase {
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
    std::vector<const char *> argv{"caromb"};
    for (const std::string &a : c.args)
        argv.push_back(a.c_str());
    const std::string parameter = FirstParameter(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parameter, c.parameter);
    EXPECT_EQ(IsConfigurationRun(parameter), c.configuration);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(LineCase{{}, "", true}, LineCase{{"/c"}, "/C", true},
                      LineCase{{"/C"}, "/C", true}, LineCase{{"-c"}, "-C", true},
                      LineCase{{"c"}, "C", true}, LineCase{{"   "}, "", true},
                      LineCase{{"  /c  xyz"}, "/C", true},
                      LineCase{{"", "", "/c", "xyz"}, "/C", true}, LineCase{{"\t/c\n"}, "/C", true},
                      LineCase{{"/C:1234"}, "/C:1234", false}, LineCase{{"/CX"}, "/CX", false},
                      LineCase{{"/s"}, "/S", false}, LineCase{{"/p", "1234"}, "/P", false},
                      // quotes are ordinary characters
                      LineCase{{"\"/c\""}, "\"/C\"", false},
                      // only a to z are upper-cased
                      LineCase{{"\xc3\xa9/c"}, "\xc3\xa9/C", false},
                      LineCase{{"-root"}, "-ROOT", false}));

TEST(CommandLineTest, ParameterIsCutAt255Characters)
{
    const std::string longArg(300, 'x');
    const char *argv[] = {"caromb", longArg.c_str()};
    EXPECT_EQ(FirstParameter(2, argv), std::string(255, 'X'));
}

} // namespace
