#pragma once

#include "system/StopSignals.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace caromba
{

// How a child process ended (as waitpid tells it) that installed the stop signals'
// handlers, as the program does first thing, then ran body; it ends with 3 when body
// returns. -1 when there is no child.
inline int statusOfStopChild(const std::function<void()> &body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        StopRequests::installSignalHandlers();
        body();
        _exit(3);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

} // namespace caromba
