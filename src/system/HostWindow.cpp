#include "system/HostWindow.h"

#include "system/X11Connection.h"

#include <QCoreApplication>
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

HostWindowWatch::HostWindowWatch(std::uint32_t window, std::function<void()> onGone,
                                 std::function<void(QSize)> onResized)
    : window_(window), onGone_(std::move(onGone)), onResized_(std::move(onResized)),
      size_(HostWindow::SizeOf(window))
{
    // The structure notices of the window come to our connection too; the host's own
    // event mask on its window is its own and stays as it is.
    if (xcb_connection_t *c = X11Connection()) {
        xcb_get_window_attributes_reply_t *attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window_), nullptr);
        if (attributes) {
            const std::uint32_t mask =
                attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            std::free(attributes);
            xcb_change_window_attributes(c, window_, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(c);
        }
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
    // A cheap round trip twice a second, for the case that a notice is missed; the host
    // usually ends us by a signal first.
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (const std::optional<QSize> size = HostWindow::SizeOf(window_))
            sizeIs(*size);
        else
            gone();
    });
    timer_.start();
}

HostWindowWatch::~HostWindowWatch()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool HostWindowWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (configure->window == window_)
            sizeIs(QSize(configure->width, configure->height));
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == window_)
            gone();
        break;
    default:
        break;
    }
    return false;
}

void HostWindowWatch::sizeIs(QSize size)
{
    if (size_ == size || !timer_.isActive())
        return;
    size_ = size;
    if (onResized_)
        onResized_(size);
}

void HostWindowWatch::gone()
{
    if (!timer_.isActive())
        return;
    timer_.stop();
    onGone_();
}

} // namespace caromba
