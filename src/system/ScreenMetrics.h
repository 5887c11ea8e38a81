#pragma once

#include <QSize>
#include <optional>

namespace caromba
{

// The size in device pixels of the screen, or of the host window, that the saver covers.
QSize ScreenSize();

// Fixes the size that ScreenSize reports (a host window, the headless renderer), or
// goes back to the real screen with std::nullopt.
void SetScreenSize(std::optional<QSize> size);

} // namespace caromba
