#include "stop_child.h"
#include "system/EndBySignal.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace caromba;

namespace
{

// A process whose own handler catches the signal, as a saver's do, still ends by it.
TEST(EndBySignalTest, EndsByTheSignalWhateverItsHandlerWas)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const int status = statusOfStopChild([signal] {
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, signal);
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
            endBySignal(signal);
        });
        ASSERT_NE(status, -1);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

} // namespace
