#include "core/Numeric.h"

#include <cmath>

namespace caromba
{

std::int16_t Round(long double value)
{
    if (std::isnan(value))
        return 0;
    // Default mode: ties to even. rint, not nearbyint: the same value, without saving and
    // restoring the FPU's state to keep an inexact flag that nothing reads (50 times the cost).
    const long double nearest = std::rint(value);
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
