#include "system/EventTypes.h"

namespace caromba
{

namespace
{
QEvent::Type Registered(int hint)
{
    return static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + hint));
}
} // namespace

QEvent::Type MessageEventType(int message)
{
    static const QEvent::Type stepFrame = Registered(WM_STEPFRAME);
    static const QEvent::Type stopSaver = Registered(WM_STOPSAVER);
    return message == WM_STEPFRAME ? stepFrame : stopSaver;
}

QEvent::Type ActivationFallbackEvent()
{
    static const QEvent::Type type = Registered(1);
    return type;
}

} // namespace caromba
