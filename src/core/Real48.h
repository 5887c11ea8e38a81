#pragma once

namespace caromba
{

// A real number as the saver stores it: 1 sign bit, 39 stored mantissa bits under a
// hidden leading bit, an 8-bit exponent. Every store rounds to that form (the first
// dropped bit decides, so halves go away from zero; magnitudes below 2^-128 become 0),
// and every read yields a long double, so that expressions are evaluated in 80-bit
// extended precision exactly as the saver's arithmetic was.
class Real48
{
public:
    constexpr Real48() = default;
    Real48(long double v) : value_(quantize(v)) {}

    Real48 &operator=(long double v)
    {
        value_ = quantize(v);
        return *this;
    }

    operator long double() const { return value_; }
    long double value() const { return value_; }

    // Rounds a value to the nearest one that the 48-bit form can hold. Infinities and
    // NaNs pass unchanged; the engine keeps them from arising.
    static long double quantize(long double v);

private:
    long double value_ = 0.0L;
};

} // namespace caromba
