#include "system/EndBySignal.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace caromba
{

void endBySignal(int signal)
{
    std::fflush(nullptr);
    raiseWithDefaultAction(signal);
}

void raiseWithDefaultAction(int signal) noexcept
{
    struct sigaction action {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal); // only for a signal whose default action is not to end
}

} // namespace caromba
