#include "system/HostSizeWatch.h"

#include "system/HostWindow.h"
#include "system/X11Connection.h"
#include "system/XcbReply.h"

#include <QCoreApplication>
#include <xcb/xcb.h>

namespace caromba
{

HostSizeWatch::HostSizeWatch(std::uint32_t window, QSize size, std::function<void(QSize)> onResized)
    : window_(window), onResized_(std::move(onResized)), size_(size)
{
    // The window's structure notices come to Qt's connection too; the host's own event
    // mask on its window is its own and stays as it is.
    if (xcb_connection_t *c = X11Connection()) {
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window_), nullptr));
        if (attributes) {
            const std::uint32_t mask =
                attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, window_, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(c);
        }
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
    // A cheap round trip, for the case that a notice is missed.
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (const std::optional<QSize> size = HostWindow::sizeOf(window_))
            sizeIs(*size);
    });
    timer_.start();
}

HostSizeWatch::~HostSizeWatch()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool HostSizeWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
        const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (configure->window == window_)
            sizeIs(QSize(configure->width, configure->height));
    }
    return false;
}

void HostSizeWatch::sizeIs(QSize size)
{
    if (size_ == size)
        return;
    size_ = size;
    onResized_(size);
}

} // namespace caromba
