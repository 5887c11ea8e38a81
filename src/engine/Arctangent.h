#pragma once

#include <cmath>
#include <numbers>

namespace caromba
{

// The arctangent in extended precision, from additions, multiplications and divisions
// alone. The x87 FPATAN instruction that the C library's atanl uses may round its last
// bit differently from one processor to another; the collision response feeds its
// angles back into the ball state, so a run with the same seed must give the same bits
// on every x86-64 machine. Accurate to about one unit in the last place of a long double.
inline long double arctangent(long double z)
{
    // atan(k/8) for k = 0..8, each as a long double and the long double nearest to the rest.
    static constexpr long double atanHigh[9] = {
        0.0L,
        0xFEADD4D5617B6E33p-67L,
        0xFADBAFC96406EB15p-66L,
        0xB7B0CA0F26F78474p-65L,
        0xED63382B0DDA7B45p-65L,
        0x8F005D5EF7F59F9Bp-64L,
        0xA4BC7D1934F70924p-64L,
        0xB8053E2BC2319E74p-64L,
        0xC90FDAA22168C235p-64L,
    };
    static constexpr long double atanLow[9] = {
        0.0L,
        -0xDDA19D8305DDC422p-133L,
        0xDB8F3DEBEF442FCBp-131L,
        -0xEAB9BDBA460376FAp-130L,
        0xDFC88BD978751A07p-130L,
        0xB906BC2CCB886E8Fp-129L,
        0xCD43F9522BED64F7p-131L,
        -0xD3496AB7BD6EEF0Bp-130L,
        -0xECE675D1FC8F8CBBp-130L,
    };
    constexpr long double halfPiHigh = std::numbers::pi_v<long double> / 2;
    constexpr long double halfPiLow = -0xECE675D1FC8F8CBBp-129L;

    if (std::isnan(z))
        return z;
    long double a = std::fabs(z);
    const bool reciprocal = a > 1.0L;
    if (reciprocal)
        a = 1.0L / a; // atan(a) = pi/2 - atan(1/a); infinity gives 0 here

    // atan(a) = atan(c) + atan((a - c) / (1 + a c)) with c the nearest eighth, which
    // leaves |t| <= 1/16, where ten terms of the series reach the last bit.
    const int k = static_cast<int>(a * 8.0L + 0.5L);
    const long double c = k / 8.0L;
    const long double t = (a - c) / (1.0L + a * c);
    const long double t2 = t * t;
    long double series = 1.0L / 19;
    for (int n = 17; n >= 3; n -= 2)
        series = 1.0L / n - t2 * series;
    series = t - t * t2 * series;

    const long double low = atanLow[k] + series;
    const long double result =
        reciprocal ? (halfPiHigh - atanHigh[k]) + (halfPiLow - low) : atanHigh[k] + low;
    return std::signbit(z) ? -result : result;
}

} // namespace caromba
