#include "system/StopSignals.h"

#include "system/EndBySignal.h"
#include "system/WindowWatch.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace caromba
{

namespace
{
// Made once and never closed: a handler may write to it until the process has ended.
int requestPipe[2] = {-1, -1};
std::atomic<int> atOnceDepth{0};
// A request was taken from the pipe: an answer is on its way through the event loop.
std::atomic<bool> requestTaken{false};
constexpr int StopSignalNumbers[] = {SIGUSR1, SIGTERM, SIGINT, SIGHUP};

bool requestWaiting()
{
    pollfd fd{requestPipe[0], POLLIN, 0};
    return requestPipe[0] >= 0 && poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN);
}

std::atomic<int> lastStopSignal{0};
std::atomic<bool> atOnceBySignal{false};

// Safe in a signal handler.
[[noreturn]] void endAtOnce() noexcept
{
    if (atOnceBySignal.load())
        if (const int signal = StopRequests::signalToEndBy())
            raiseWithDefaultAction(signal);
    _exit(0);
}

extern "C" void onStopSignal(int signal)
{
    lastStopSignal = signal;
    StopRequests::post(StopBySignal);
}
} // namespace

namespace StopRequests
{

void installSignalHandlers()
{
    if (requestPipe[0] >= 0 || pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {
    };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : StopSignalNumbers)
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (int s : StopSignalNumbers)
        sigaction(s, &action, nullptr);
}

void post(StopCause cause) noexcept
{
    const int saved = errno;
    const auto code = static_cast<unsigned char>(cause);
    // A full pipe already holds a request; this one adds nothing.
    [[maybe_unused]] const ssize_t written = write(requestPipe[1], &code, 1);
    errno = saved;
    if (atOnceDepth.load() > 0)
        endAtOnce();
}

int lastSignal() noexcept
{
    return lastStopSignal;
}

int signalToEndBy() noexcept
{
    const int signal = lastStopSignal;
    return signal == SIGTERM || signal == SIGINT || signal == SIGHUP ? signal : 0;
}

void endAtOnceBySignal(bool bySignal) noexcept
{
    atOnceBySignal = bySignal;
}

} // namespace StopRequests

StopListener::StopListener(std::function<void()> onSignal) : onSignal_(std::move(onSignal))
{
    if (requestPipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(requestPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        unsigned causes = 0;
        unsigned char code = 0;
        while (read(requestPipe[0], &code, 1) == 1)
            causes |= code;
        if (causes)
            requestTaken = true;
        if (causes & StopByWindowLoss) {
            if (WindowWatch *watch = WindowWatch::instance())
                watch->deliverLosses();
        }
        if (causes & StopBySignal)
            onSignal_();
    });
}

StopAtOnce::StopAtOnce()
{
    // Raised before the look at the pipe: a request made in between sees it and ends
    // the process itself.
    atOnceDepth.fetch_add(1);
    if (requestTaken || requestWaiting())
        endAtOnce();
}

StopAtOnce::~StopAtOnce()
{
    atOnceDepth.fetch_sub(1);
}

} // namespace caromba
