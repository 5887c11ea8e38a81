#pragma once

#include <QRgb>

namespace caromba
{

// Black as the screen's 32-bit pixels hold it: the colour of a cleared surface or bitmap,
// and of the stock black brush.
inline constexpr QRgb Black = 0xFF000000u;

} // namespace caromba
