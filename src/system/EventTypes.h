#pragma once

#include <QEvent>

namespace caromba
{

// Every event type of ours, registered with Qt so that none collides with another
// library's. The saver window's private messages keep their old numbers as names.
constexpr int WM_USER = 1024;
constexpr int WM_STEPFRAME = WM_USER + 1;
constexpr int WM_STOPSAVER = WM_USER + 2;

// The event that carries WM_STEPFRAME or WM_STOPSAVER.
QEvent::Type messageEventType(int message);

// A form's stand-in for its first activation where no window manager gives one.
QEvent::Type activationFallbackEvent();

} // namespace caromba
