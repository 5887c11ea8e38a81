#pragma once

#include <QTime>
#include <optional>

namespace caromba
{

// The fraction of the local day that has passed, 0 <= f < 1, from the local time or from a
// fixed time of day (tests).
long double dayFraction();

void setFixedTimeOfDay(std::optional<QTime> time);

} // namespace caromba
