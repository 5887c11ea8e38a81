/*
 * Divides the milliseconds since midnight, of the fixed time when one is set, by a day's length.
 */
#include "engine/DayClock.h"

namespace caromba
{

namespace
{
std::optional<QTime> fixedTime;
constexpr long double MsecsPerDay = 86400000.0L;
} // namespace

void setFixedTimeOfDay(std::optional<QTime> time)
{
    fixedTime = time;
}

long double dayFraction()
{
    const QTime now = fixedTime ? *fixedTime : QTime::currentTime();
    // Noon gives 43200000 / 86400000 = 0.5.
    return now.msecsSinceStartOfDay() / MsecsPerDay;
}

} // namespace caromba
