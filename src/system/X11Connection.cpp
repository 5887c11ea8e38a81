#include "system/X11Connection.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace caromba
{

xcb_connection_t *X11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::unique_ptr<OwnX11Connection> OwnX11Connection::open()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<OwnX11Connection>(new OwnX11Connection(connection));
}

OwnX11Connection::~OwnX11Connection()
{
    xcb_disconnect(connection_);
}

} // namespace caromba
