#include "system/StopSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace caromba
{

namespace
{
int pipeFds[2] = {-1, -1};
constexpr int stopSignals[] = {SIGUSR1, SIGTERM, SIGINT, SIGHUP};

extern "C" void onStopSignal(int signal)
{
    const int saved = errno;
    const unsigned char code = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(pipeFds[1], &code, 1);
    errno = saved;
}
} // namespace

StopSignals::StopSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal))
{
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char code = 0;
        while (read(pipeFds[0], &code, 1) == 1)
            onSignal_(code);
    });
    struct sigaction action {
    };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : stopSignals)
        sigaction(s, &action, nullptr);
}

StopSignals::~StopSignals()
{
    struct sigaction action {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : stopSignals)
        sigaction(s, &action, nullptr);
    delete notifier_;
    if (pipeFds[0] >= 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        pipeFds[0] = pipeFds[1] = -1;
    }
}

} // namespace caromba
