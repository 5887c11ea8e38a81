#include "engine/RealText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace caromba
{

namespace
{

QString DecimalPoint()
{
    const char *point = std::localeconv()->decimal_point;
    if (point == nullptr || *point == '\0')
        return QStringLiteral(".");
    return QString::fromLocal8Bit(point);
}

// The hundredths of |value| < 1e8, rounded half up on the value's 18-digit decimal
// expansion (itself correctly rounded, as the x87 decimal store would give it).
std::int64_t Hundredths(long double magnitude)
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

QString ExponentText(long double value)
{
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 2).ptr;
    QString result = QString::fromLatin1(text, end - text);
    result.replace(QLatin1Char('.'), DecimalPoint());
    return result;
}

} // namespace

QString RealText(long double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const long double magnitude = std::fabs(value);
    if (magnitude >= 1e8L)
        return ExponentText(value);

    const std::int64_t hundredths = Hundredths(magnitude);
    QString text;
    if (value < 0 && hundredths != 0)
        text += QLatin1Char('-');
    text += QString::number(hundredths / 100);
    text += DecimalPoint();
    const int cents = static_cast<int>(hundredths % 100);
    text += QLatin1Char(static_cast<char>('0' + cents / 10));
    text += QLatin1Char(static_cast<char>('0' + cents % 10));
    return text;
}

} // namespace caromba
