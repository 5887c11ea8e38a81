#include "system/HostWindow.h"

#include "system/X11Connection.h"

#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace caromba
{

namespace HostWindow
{

std::optional<std::uint32_t> RootWindow()
{
    xcb_connection_t *c = X11Connection();
    if (!c)
        return std::nullopt;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (!screens.rem)
        return std::nullopt;
    return screens.data->root;
}

std::optional<QSize> SizeOf(std::uint32_t window)
{
    xcb_connection_t *c = X11Connection();
    if (!c)
        return std::nullopt;
    xcb_generic_error_t *error = nullptr;
    xcb_get_geometry_reply_t *reply =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error);
    std::free(error);
    if (!reply)
        return std::nullopt;
    const QSize size(reply->width, reply->height);
    std::free(reply);
    return size;
}

void Embed(QWidget &form, std::uint32_t window)
{
    form.setAttribute(Qt::WA_NativeWindow);
    form.winId(); // creates the native window, so that it has a handle to re-parent
    QWindow *host = QWindow::fromWinId(static_cast<WId>(window));
    host->setParent(nullptr);
    QObject::connect(&form, &QObject::destroyed, host, &QObject::deleteLater);
    form.windowHandle()->setParent(host);
    form.move(0, 0);
}

} // namespace HostWindow

HostWindowWatch::HostWindowWatch(std::uint32_t window, std::function<void()> onGone)
    : window_(window), onGone_(std::move(onGone))
{
    // A cheap round trip twice a second; the host usually ends us by a signal first.
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (HostWindow::SizeOf(window_))
            return;
        timer_.stop();
        onGone_();
    });
    timer_.start();
}

} // namespace caromba
