#include "system/FrameClock.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>

using namespace caromba;

namespace
{

constexpr std::int64_t Period = 5'000'000; // ns

// The loop passes that come at or after the next time of the timeline: the clock's
// wake-ups. The loop ends after wanted of them, or at the guard's end, whatever comes
// first; the guard only keeps a missing wake-up from hanging the test.
class WakeCounter
{
public:
    WakeCounter(std::int64_t origin, int wanted) : next_(origin), wanted_(wanted) {}

    // Runs the loop; before each wake-up past the first, resets the clock as the
    // application does each time it waits: a time on the same timeline.
    int run(FrameClock &clock)
    {
        QEventLoop loop;
        const auto connection = QObject::connect(QAbstractEventDispatcher::instance(),
                                                 &QAbstractEventDispatcher::aboutToBlock, [&] {
                                                     const std::int64_t now = FrameClock::now();
                                                     if (now < next_)
                                                         return;
                                                     ++wakes_;
                                                     next_ += ((now - next_) / Period + 1) * Period;
                                                     if (wakes_ >= wanted_)
                                                         loop.quit();
                                                     else if (resetEachTime_)
                                                         clock.wakeEvery(next_, Period);
                                                 });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        return wakes_;
    }

    bool resetEachTime_ = false;

private:
    std::int64_t next_;
    int wanted_;
    int wakes_ = 0;
};

} // namespace

// Set once, the clock keeps waking the loop on its timeline; set again with a time of
// the same timeline, it goes on as it was.
TEST(FrameClockTest, WakesAtEveryTimeOfTheTimeline)
{
    for (const bool reset : {false, true}) {
        FrameClock clock;
        const std::int64_t origin = FrameClock::now() + Period;
        clock.wakeEvery(origin, Period);
        WakeCounter counter(origin, 4);
        counter.resetEachTime_ = reset;
        EXPECT_EQ(counter.run(clock), 4) << (reset ? "set again each time" : "set once");
    }
}

TEST(FrameClockTest, CancelledWakesNoMore)
{
    FrameClock clock;
    const std::int64_t origin = FrameClock::now() + Period;
    clock.wakeEvery(origin, Period);
    clock.cancel();
    // Nothing but the loop's own end wakes it: a wake-up is a pass after the origin
    // before that end.
    int passes = 0;
    QEventLoop loop;
    const auto connection = QObject::connect(QAbstractEventDispatcher::instance(),
                                             &QAbstractEventDispatcher::aboutToBlock, [&] {
                                                 if (FrameClock::now() >= origin)
                                                     ++passes;
                                             });
    QTimer::singleShot(int(6 * Period / 1'000'000), &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    EXPECT_LE(passes, 1); // the pass that ends the loop
}
