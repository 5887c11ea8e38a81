#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace caromba
{

// Wakes the event loop at an absolute time of the monotonic clock, to the nanosecond, so
// that frames can keep to an ideal timeline of display periods instead of drifting with
// whole-millisecond timers started from "now".
class FrameClock : public QObject
{
    Q_OBJECT
public:
    FrameClock();
    ~FrameClock() override;

    // Nanoseconds of the monotonic clock.
    static std::int64_t now();

    // One wake-up at that time, replacing any earlier one; the loop then runs once.
    void wakeAt(std::int64_t time);
    void cancel();

private:
    int fd_ = -1;
    std::int64_t armed_ = 0; // the wake-up set, 0 for none
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace caromba
