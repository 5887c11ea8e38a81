#include "core/Numeric.h"

#include <cmath>

namespace caromba
{

std::int16_t Round(long double value)
{
    if (std::isnan(value))
        return 0;
    const long double nearest = std::nearbyint(value); // default mode: ties to even
    long long wide;
    if (nearest >= 2147483647.0L)
        wide = 2147483647LL;
    else if (nearest <= -2147483648.0L)
        wide = -2147483648LL;
    else
        wide = static_cast<long long>(nearest);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(wide & 0xFFFF));
}

} // namespace caromba
