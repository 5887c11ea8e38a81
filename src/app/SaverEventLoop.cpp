#include "app/SaverEventLoop.h"

#include <QByteArray>
#include <QtGlobal>

namespace caromba
{

namespace
{
// Read by Qt when the application object makes its event dispatcher.
constexpr char NoGlib[] = "QT_NO_GLIB";
} // namespace

SaverEventLoop::SaverEventLoop()
{
    if (qEnvironmentVariableIsSet(NoGlib))
        return;
    chosen_ = qputenv(NoGlib, QByteArray("1"));
}

SaverEventLoop::~SaverEventLoop()
{
    if (chosen_)
        qunsetenv(NoGlib);
}

} // namespace caromba
