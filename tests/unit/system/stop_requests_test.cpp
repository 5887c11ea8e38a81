/*
 * Checks when a stop request ends the process at once and when it only waits. Each case runs its
 * body in a forked child, so handlers and pending requests never reach the test runner. The exit
 * code carries the result: 0 when StopAtOnce ended the child, 3 when the body finished, 4 when a
 * check failed or execution went too far.
 */
#include "stop_child.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <unistd.h>

using namespace caromba;

namespace
{

// What a child process does after installing the handlers; it ends with 3 when it
// reaches its end alive.
struct StopCase {
    const char *name;
    std::function<void()> body;
    int exitCode;
};

void signalsOutsideAnyScope()
{
    for (int round = 0; round < 100; ++round)
        for (int s : {SIGUSR1, SIGTERM, SIGINT, SIGHUP})
            raise(s);
}

const StopCase Cases[] = {
    {"ManySignalsOutsideAScopeAreNotFatal", signalsOutsideAnyScope, 3},
    {"ASignalInsideAScopeEndsAtOnce",
     [] {
         const StopAtOnce scope;
         raise(SIGTERM);
         _exit(4); // not reached
     },
     0},
    {"ARequestWaitingWhenAScopeBeginsEndsIt",
     [] {
         raise(SIGHUP);
         // The request is already pending, so constructing the scope must itself end the child.
         const StopAtOnce scope;
         _exit(4);
     },
     0},
    {"AWindowLossInsideAScopeEndsAtOnce",
     [] {
         const StopAtOnce scope;
         StopRequests::post(StopByWindowLoss);
         _exit(4);
     },
     0},
    {"TheLastSignalIsKnownAfterwards",
     [] {
         raise(SIGHUP);
         raise(SIGTERM);
         _exit(StopRequests::lastSignal() == SIGTERM ? 3 : 4);
     },
     3},
    {"AfterAScopeASignalWaitsForTheLoop",
     [] {
         {
             const StopAtOnce scope;
         }
         // The scope is gone, so the child must survive this and return from the body, giving 3
         // instead of 0.
         raise(SIGINT);
     },
     3},
};

class StopRequestTest : public ::testing::TestWithParam<StopCase>
{
};

TEST_P(StopRequestTest, EndsTheProcessOnlyWhereItMay)
{
    const int status = statusOfStopChild(GetParam().body);
    // -1 means no child status, so it is ruled out before the wait macros decode the value.
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Moments, StopRequestTest, ::testing::ValuesIn(Cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
