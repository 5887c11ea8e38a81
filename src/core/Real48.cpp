#include "core/Real48.h"

#include <cmath>

namespace caromba
{

long double Real48::quantize(long double v)
{
    if (!std::isfinite(v))
        return v;
    const long double magnitude = std::fabs(v);
    constexpr long double smallest = 0x1p-128L;
    if (magnitude < smallest)
        return 0.0L;
    int exponent = 0;
    std::frexp(magnitude, &exponent); // magnitude = m * 2^exponent, 0.5 <= m < 1
    // 40 significant bits (the hidden bit and 39 stored ones) land left of the point;
    // the rest of the 64-bit significand is the fraction, so +0.5 is exact.
    const long double scaled = std::ldexp(magnitude, 40 - exponent);
    const long double rounded = std::ldexp(std::floor(scaled + 0.5L), exponent - 40);
    return std::signbit(v) ? -rounded : rounded;
}

} // namespace caromba
