#include "engine/DayClock.h"

#include "fixed_zone.h"

#include <QTime>
#include <gtest/gtest.h>

using namespace caromba;

namespace
{

// The Checkers picture follows the fraction of the local day at the frame, or the time a
// test fixes.
TEST(DayClockTest, IsTheFractionOfTheLocalDayUnlessFixed)
{
    for (const int east : {3 * 3600 + 17 * 60 + 41, -(9 * 3600 + 12 * 60 + 49)}) {
        const FixedZone zone(east);
        std::int64_t least = 0, most = -1;
        long double fraction = 0;
        while (most < least) {
            least = zone.msecsOfDay(FixedZone::now());
            fraction = dayFraction();
            most = zone.msecsOfDay(FixedZone::now());
        }
        const long double msecs = fraction * FixedZone::MsecsPerDay;
        EXPECT_GE(msecs, least - 1e-6L) << east;
        EXPECT_LE(msecs, most + 1e-6L) << east;
    }
    setFixedTimeOfDay(QTime(18, 0));
    EXPECT_EQ(dayFraction(), 0.75L);
    setFixedTimeOfDay(std::nullopt);
}

} // namespace
