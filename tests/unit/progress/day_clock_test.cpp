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
    for (const int east : FixedZone::TwoZones) {
        const FixedZone zone(east);
        long double fraction = 0;
        const auto [least, most] = zone.msecsAround([&] { fraction = dayFraction(); });
        const long double msecs = fraction * FixedZone::MsecsPerDay;
        EXPECT_GE(msecs, least - 1e-6L) << east;
        EXPECT_LE(msecs, most + 1e-6L) << east;
    }
    setFixedTimeOfDay(QTime(18, 0));
    EXPECT_EQ(dayFraction(), 0.75L);
    setFixedTimeOfDay(std::nullopt);
}

} // namespace
