#pragma once

#include <cstdint>

namespace caromba
{

// "round" of the saver: to the nearest integer, exact halves to the even neighbour,
// used as a signed 16-bit value. NaN gives 0 and values beyond the 32-bit range are
// held at its ends before the low 16 bits are taken, so no input is undefined.
std::int16_t Round(long double value);

} // namespace caromba
