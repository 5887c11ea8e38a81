#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace caromba
{

// The class library's text-to-integer conversion of profile values: leading blanks, one
// optional sign, then decimal digits within the signed 32-bit range or "$" and hexadecimal
// digits that fit in 32 bits (their pattern read as signed, negated after a "-"); a leading
// "0x" or "0X" counts as "$". Nothing for any other text, trailing characters included.
std::optional<std::int32_t> integerFromText(std::string_view text);

} // namespace caromba
