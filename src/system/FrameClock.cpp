/*
 * Wakes the event loop through a monotonic kernel timer whose descriptor a socket notifier
 * watches. wakeEvery sets an absolute first time and a period in nanoseconds, and cancel disarms
 * the timer and zeroes origin_, so that the next wakeEvery arms it anew.
 */
#include "system/FrameClock.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace caromba
{

FrameClock::FrameClock() : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (fd_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        std::uint64_t expiries = 0;
        ssize_t got = 0;
        // The read clears the expiry count, without which the descriptor would stay readable;
        // several missed periods give a single woke.
        while ((got = read(fd_, &expiries, sizeof expiries)) < 0 && errno == EINTR) {
        }
        if (got == sizeof expiries && expiries > 0)
            Q_EMIT woke();
    });
}

FrameClock::~FrameClock()
{
    // The notifier must go before the descriptor it watches is closed.
    notifier_.reset();
    if (fd_ >= 0)
        close(fd_);
}

std::int64_t FrameClock::now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void FrameClock::wakeEvery(std::int64_t time, std::int64_t period)
{
    if (fd_ < 0 || period <= 0)
        return;
    // Zero would disarm the timer; a time already past fires at once.
    time = std::max<std::int64_t>(time, 1);
    // With origin 100 and period 10, time 130 lies on the running timeline and needs no system
    // call, while 135 sets the timer anew.
    if (origin_ != 0 && period == period_ && time >= origin_ && (time - origin_) % period == 0)
        return;
    origin_ = time;
    period_ = period;
    itimerspec timeline{};
    timeline.it_value.tv_sec = time / 1000000000;
    timeline.it_value.tv_nsec = time % 1000000000;
    timeline.it_interval.tv_sec = period / 1000000000;
    timeline.it_interval.tv_nsec = period % 1000000000;
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &timeline, nullptr);
}

void FrameClock::cancel()
{
    if (fd_ < 0 || origin_ == 0)
        return;
    origin_ = 0;
    const itimerspec off{};
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &off, nullptr);
}

} // namespace caromba
