#include "engine/RealText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace caromba
{

namespace
{

std::string_view decimalPoint()
{
    const char *point = std::localeconv()->decimal_point;
    if (point == nullptr || *point == '\0')
        return ".";
    return point;
}

// The hundredths of |value| < 1e8, rounded half up on the value's 18-digit decimal
// expansion (itself correctly rounded, as the x87 decimal store would give it).
std::int64_t expandedHundredths(long double magnitude)
{
    char digits[40];
    // d.ddddddddddddddddde+XX: 18 significant digits, locale-independent.
    const auto end =
        std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::scientific, 17)
            .ptr;
    *end = '\0';
    const char *exponentMark = digits + 19;
    const int exponent = std::atoi(exponentMark + 1);
    // Digit k of the expansion (0-based, the point left out) weighs 10^(exponent - k).
    auto digit = [&](int k) {
        if (k < 0 || k >= 18)
            return 0;
        return digits[k == 0 ? 0 : k + 1] - '0';
    };
    std::int64_t hundredths = 0;
    for (int k = 0; k <= exponent + 2; ++k)
        hundredths = hundredths * 10 + digit(k);
    if (digit(exponent + 3) >= 5)
        ++hundredths;
    return hundredths;
}

// The same from the exact binary value where that gives the same answer, which is
// everywhere but just below a half-hundredth: only there can the 18-digit expansion
// round up across it. For values below 1e8 that band is narrower than 2^-20 of a
// hundredth, the width this leaves to the expansion.
std::int64_t hundredthsOf(long double magnitude)
{
    using Wide = unsigned __int128;
    int exponent = 0;
    const long double fraction = std::frexp(magnitude, &exponent); // in [0.5, 1)
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const int shift = 64 - exponent; // magnitude = mantissa / 2^shift
    if (magnitude == 0.0L || shift > 120)
        return 0;
    if (shift < 28)
        return expandedHundredths(magnitude);
    const Wide scaled = Wide(mantissa) * 100;
    const Wide whole = scaled >> shift;
    const Wide rest = scaled - (whole << shift);
    const Wide half = Wide(1) << (shift - 1);
    if (rest >= half)
        return std::int64_t(whole) + 1;
    if (half - rest > (Wide(1) << (shift - 20)))
        return std::int64_t(whole);
    return expandedHundredths(magnitude);
}

} // namespace

void RealTextBuffer::append(std::string_view part)
{
    const std::size_t n = std::min(part.size(), sizeof text_ - size_);
    std::memcpy(text_ + size_, part.data(), n);
    size_ += n;
}

RealTextBuffer::RealTextBuffer(long double value)
{
    if (std::isnan(value)) {
        append("NAN");
        return;
    }
    if (std::isinf(value)) {
        append(value < 0 ? "-INF" : "INF");
        return;
    }
    const long double magnitude = std::fabs(value);
    if (magnitude >= 1e8L) {
        char text[40];
        const auto end =
            std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 2).ptr;
        const std::string_view all(text, std::size_t(end - text));
        const std::size_t point = all.find('.');
        append(all.substr(0, point));
        if (point != std::string_view::npos) {
            append(decimalPoint());
            append(all.substr(point + 1));
        }
        return;
    }

    const std::int64_t hundredths = hundredthsOf(magnitude);
    if (value < 0 && hundredths != 0)
        append("-");
    char whole[24];
    append(std::string_view(
        whole,
        std::size_t(std::to_chars(whole, whole + sizeof whole, hundredths / 100).ptr - whole)));
    append(decimalPoint());
    const int cents = static_cast<int>(hundredths % 100);
    const char decimals[2] = {char('0' + cents / 10), char('0' + cents % 10)};
    append(std::string_view(decimals, 2));
}

QString realText(long double value)
{
    const std::string_view text = RealTextBuffer(value).text();
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

} // namespace caromba
