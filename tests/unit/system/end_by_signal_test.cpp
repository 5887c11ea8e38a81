#include "system/EndBySignal.h"
#include "system/StopSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace caromba;

namespace
{

// A process whose own handler catches the signal, as a saver's do, still ends by it.
TEST(EndBySignalTest, EndsByTheSignalWhateverItsHandlerWas)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StopRequests::installSignalHandlers();
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, signal);
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
            endBySignal(signal);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

} // namespace
