/*
 * Registers each event type with Qt once, on first use; if a hinted number is taken, Qt picks
 * another.
 */
#include "system/EventTypes.h"

namespace caromba
{

namespace
{
QEvent::Type registered(int hint)
{
    return static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + hint));
}
} // namespace

QEvent::Type messageEventType(int message)
{
    static const QEvent::Type stepFrame = registered(WM_STEPFRAME);
    static const QEvent::Type stopSaver = registered(WM_STOPSAVER);
    // Any number but WM_STEPFRAME gives the stop type.
    return message == WM_STEPFRAME ? stepFrame : stopSaver;
}

QEvent::Type activationFallbackEvent()
{
    static const QEvent::Type type = registered(1);
    return type;
}

} // namespace caromba
