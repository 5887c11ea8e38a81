#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace caromba
{

// Wakes the event loop at the times of a timeline of the monotonic clock, to the
// nanosecond, so that frames can keep to an ideal timeline of display periods instead of
// drifting with whole-millisecond timers started from "now".
class FrameClock : public QObject
{
    Q_OBJECT
public:
    FrameClock();
    ~FrameClock() override;

    // Nanoseconds of the monotonic clock.
    static std::int64_t now();

    // A wake-up at time and at every period after it, replacing any earlier timeline,
    // until cancelled. A time on the timeline already set changes nothing: the timer is
    // set once for a run of frames, not once a frame.
    void wakeEvery(std::int64_t time, std::int64_t period);
    void cancel();

Q_SIGNALS:
    // A time of the timeline has come.
    void woke();

private:
    int fd_ = -1;
    std::int64_t origin_ = 0; // a time of the timeline set, 0 for none
    std::int64_t period_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace caromba
