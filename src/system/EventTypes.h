#pragma once

#include <QEvent>

// The saver window's private messages, posted through the event loop.
constexpr int WM_USER = 1024;
constexpr int WM_STEPFRAME = WM_USER + 1;
constexpr int WM_STOPSAVER = WM_USER + 2;

constexpr QEvent::Type MessageEventType(int message)
{
    return static_cast<QEvent::Type>(QEvent::User + message);
}
