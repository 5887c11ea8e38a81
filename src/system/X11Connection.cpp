/*
 * Hands out Qt's own X connection where there is one, and opens separate connections that an
 * OwnX11Connection disconnects when it is destroyed.
 */
#include "system/X11Connection.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace caromba
{

xcb_connection_t *X11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Qt keeps ownership of this connection; callers must not disconnect it.
    return x11 ? x11->connection() : nullptr;
}

std::unique_ptr<OwnX11Connection> OwnX11Connection::open(Refusal *refusal)
{
    // Asked for its screen's number, xcb also checks that the server has that screen.
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    if (const int error = xcb_connection_has_error(connection)) {
        // A failed xcb_connect still returns an object to release; its error code was read
        // beforehand.
        xcb_disconnect(connection);
        if (refusal)
            *refusal =
                error == XCB_CONN_CLOSED_INVALID_SCREEN ? Refusal::NoScreen : Refusal::NoServer;
        return nullptr;
    }
    return std::unique_ptr<OwnX11Connection>(new OwnX11Connection(connection));
}

OwnX11Connection::~OwnX11Connection()
{
    xcb_disconnect(connection_);
}

} // namespace caromba
