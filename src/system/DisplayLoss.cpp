#include "system/DisplayLoss.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <xcb/xcb.h>

namespace caromba
{

namespace
{
xcb_connection_t *qtConnection = nullptr;

extern "C" void endCleanlyIfDisplayLost()
{
    if (qtConnection && xcb_connection_has_error(qtConnection)) {
        std::fflush(nullptr);
        _exit(0);
    }
}
} // namespace

DisplayLossIsAStop::DisplayLossIsAStop()
{
    static const bool registered = std::atexit(endCleanlyIfDisplayLost) == 0;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (registered && x11)
        qtConnection = x11->connection();
}

DisplayLossIsAStop::~DisplayLossIsAStop()
{
    qtConnection = nullptr;
}

} // namespace caromba
