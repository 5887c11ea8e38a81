/*
 * Reads a number in one pass from the front, taking off prefix, blanks and sign before gathering
 * the digits in 64 bits against a limit set by base and sign.
 */
#include "settings/IntegerText.h"

#include <string>

namespace caromba
{

namespace
{

int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> integerFromText(std::string_view text)
{
    std::string converted(text);
    // Looked for at the very start, before blanks and sign are skipped: in "-0x1F" the "x" is met
    // as a digit and the text is refused.
    if (converted.size() >= 2 && converted[0] == '0' &&
        (converted[1] == 'x' || converted[1] == 'X'))
        converted.replace(0, 2, "$");
    std::string_view s = converted;

    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const bool hex = !s.empty() && s.front() == '$';
    if (hex)
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;

    // Decimal magnitudes up to 2^31 (the most negative value); hexadecimal up to 2^32 - 1.
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t magnitude = 0;
    for (const char c : s) {
        const int digit = digitValue(c, hex);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so the magnitude stays far below 64 bits however long the text
        // is.
        if (magnitude > limit)
            return std::nullopt;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    // Negated as unsigned, where wrapping is defined: "-2147483648" gives 0x80000000, its own
    // negation, and "-$1" gives 0xFFFFFFFF, read as -1.
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

} // namespace caromba
