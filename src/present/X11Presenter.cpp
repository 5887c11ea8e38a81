#include "present/X11Presenter.h"

#include "system/HostWindow.h"
#include "system/X11Connection.h"
#include "system/XcbReply.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace caromba
{

namespace
{

// The visual of a window, when it is true colour with 8-bit red, green and blue in the
// places of a 32-bit BGRX pixel, as our pixels are.
bool takesOurPixels(xcb_connection_t *c, std::uint32_t window, std::uint8_t &depth)
{
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!geometry || !attributes)
        return false;
    depth = geometry->depth;
    const xcb_setup_t *setup = xcb_get_setup(c);
    bool thirtyTwoBits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            thirtyTwoBits = f.data->bits_per_pixel == 32;
    bool bgrx = false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == attributes->visual)
                    bgrx = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                           v.data->blue_mask == 0xff;
    return thirtyTwoBits && bgrx && depth >= 24 &&
           setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

} // namespace

std::unique_ptr<X11Presenter> X11Presenter::create(std::uint32_t parent, QSize size,
                                                   int overlayRows)
{
    xcb_connection_t *c = X11Connection();
    std::uint8_t depth = 0;
    if (!c || parent == 0 || size.isEmpty() || !takesOurPixels(c, parent, depth))
        return nullptr;
    overlayRows = std::clamp(overlayRows, 0, size.height());
    return std::unique_ptr<X11Presenter>(new X11Presenter(c, parent, size, overlayRows, depth));
}

X11Presenter::X11Presenter(xcb_connection_t *connection, std::uint32_t parent, QSize size,
                           int overlayRows, std::uint8_t depth)
    : connection_(connection), puts_(connection), size_(size), overlayRows_(overlayRows),
      depth_(depth)
{
    xcb_connection_t *c = connection_;
    window_ = xcb_generate_id(c);
    // No background: nothing is painted under our puts, so nothing flickers; the events
    // of the pointer and keyboard go on to the parent.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, depth_, window_, parent, 0, 0, std::uint16_t(size_.width()),
                      std::uint16_t(size_.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    const std::uint32_t below[] = {XCB_STACK_MODE_BELOW};
    xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_STACK_MODE, below);
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_map_window(c, window_);
    connectOwn();

    gc_ = xcb_generate_id(puts_);
    const std::uint32_t noExposures[] = {0};
    xcb_create_gc(puts_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    overlayGc_ = xcb_generate_id(puts_);
    xcb_create_gc(puts_, overlayGc_, window_, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    clip(puts_, overlayGc_, QRegion());
    maxRequestBytes_ = std::size_t(xcb_get_maximum_request_length(puts_)) * 4;

    attachSharedMemory();
    if (!segment_) {
        heap_.assign(bytes(), 0);
        pixels_ = heap_.data();
        rows_.resize(std::min(heap_.size(), maxRequestBytes_));
    }
    xcb_flush(puts_);
}

void X11Presenter::connectOwn()
{
    // The window must exist on the server before a request of another connection names it.
    XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    own_ = OwnX11Connection::open();
    if (!own_)
        return;
    // Only the server of Qt's connection knows our window by its id, at our size.
    if (HostWindow::sizeOf(window_, own_->get()) == size_)
        puts_ = own_->get();
    else
        own_.reset();
}

void X11Presenter::attachSharedMemory()
{
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(puts_, &xcb_shm_id);
    if (!shm || !shm->present)
        return;
    // Only our user can attach it, and the server only reads it.
    const int id = shmget(IPC_PRIVATE, bytes(), IPC_CREAT | 0600);
    if (id < 0)
        return;
    void *memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return;
    }
    const std::uint32_t segment = xcb_generate_id(puts_);
    const XcbReply<xcb_generic_error_t> error(
        xcb_request_check(puts_, xcb_shm_attach_checked(puts_, segment, id, 1)));
    // Once both sides have it attached, it goes away with the last of them.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        shmdt(memory);
        return;
    }
    pixels_ = static_cast<std::uint8_t *>(memory);
    std::memset(pixels_, 0, bytes());
    segment_ = segment;
}

X11Presenter::~X11Presenter()
{
    if (reading_)
        xcb_discard_reply(puts_, *reading_);
    QCoreApplication::instance()->removeNativeEventFilter(this);
    xcb_free_gc(puts_, gc_);
    xcb_free_gc(puts_, overlayGc_);
    if (segment_)
        xcb_shm_detach(puts_, segment_);
    xcb_flush(puts_);
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
    if (segment_)
        shmdt(pixels_);
}

void X11Presenter::clip(xcb_connection_t *c, std::uint32_t gc, const QRegion &region)
{
    std::vector<xcb_rectangle_t> rects;
    for (const QRect &r : region)
        rects.push_back({std::int16_t(r.x()), std::int16_t(r.y()), std::uint16_t(r.width()),
                         std::uint16_t(r.height())});
    xcb_set_clip_rectangles(c, XCB_CLIP_ORDERING_YX_BANDED, gc, 0, 0, std::uint32_t(rects.size()),
                            rects.data());
}

void X11Presenter::setOverlays(std::span<const QRect> rects)
{
    const QRect band = overlayBand();
    std::vector<QRect> overlays;
    QRegion covered;
    for (const QRect &rect : rects)
        if (const QRect inside = rect.intersected(band); !inside.isEmpty()) {
            overlays.push_back(inside);
            covered += inside;
        }
    if (overlays == overlays_)
        return;
    overlays_ = std::move(overlays);
    if (covered.isEmpty()) {
        const std::uint32_t none[] = {XCB_NONE};
        xcb_change_gc(puts_, gc_, XCB_GC_CLIP_MASK, none);
    } else {
        clip(puts_, gc_, QRegion(QRect(QPoint(0, 0), size_)) - covered);
    }
    clip(puts_, overlayGc_, covered);
}

void X11Presenter::put(const QRect &rect, bool overlay)
{
    const auto x = std::int16_t(rect.x()), y = std::int16_t(rect.y());
    const auto w = std::uint16_t(rect.width());
    const std::uint32_t gc = overlay ? overlayGc_ : gc_;
    const int from = overlay ? size_.height() + rect.y() : rect.y(); // the row it is read from
    if (segment_) {
        xcb_shm_put_image(puts_, window_, gc, std::uint16_t(size_.width()), std::uint16_t(rows()),
                          std::uint16_t(x), std::uint16_t(from), w, std::uint16_t(rect.height()), x,
                          y, depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
        return;
    }
    // Plain requests carry their rows; as many rows a request as it can hold.
    const std::size_t rowBytes = std::size_t(w) * 4;
    const int perRequest = int(std::max<std::size_t>(1, (rows_.size() - 64) / rowBytes));
    for (int top = rect.top(); top <= rect.bottom(); top += perRequest) {
        const int count = std::min(perRequest, rect.bottom() + 1 - top);
        for (int row = 0; row < count; ++row)
            std::memcpy(
                rows_.data() + std::size_t(row) * rowBytes,
                pixels_ + std::size_t(from + top - rect.top() + row) * std::size_t(bytesPerLine()) +
                    std::size_t(x) * 4,
                rowBytes);
        xcb_put_image(puts_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc, w, std::uint16_t(count), x,
                      std::int16_t(top), 0, depth_, std::uint32_t(std::size_t(count) * rowBytes),
                      rows_.data());
    }
}

Presenter::Pixels X11Presenter::overlay()
{
    uchar *rows = pixels_ + std::size_t(bytesPerLine()) * std::size_t(size_.height());
    return {rows, QSize(size_.width(), overlayRows_), bytesPerLine()};
}

void X11Presenter::expose(const QRect &area)
{
    present(std::span<const QRect>(&area, 1), std::span<const QRect>(&area, 1));
}

void X11Presenter::present(std::span<const QRect> fieldRects, std::span<const QRect> overlayRects)
{
    if (!exposed_)
        return;
    bool sent = false;
    const auto putAll = [&](std::span<const QRect> all, const QRect &within, bool overlay) {
        for (const QRect &rect : all) {
            const QRect inside = rect.intersected(within);
            if (inside.isEmpty())
                continue;
            put(inside, overlay);
            sent = true;
        }
    };
    putAll(fieldRects, QRect(QPoint(0, 0), size_), false);
    if (!overlays_.empty())
        putAll(overlayRects, overlayBand(), true);
    if (!sent)
        return;
    if (segment_) {
        // The server answers requests in order, and a put has read its pixels when it is
        // done: the answer to a cheap request after it tells that the pixels are free.
        if (reading_)
            xcb_discard_reply(puts_, *reading_);
        reading_ = xcb_get_input_focus(puts_).sequence;
    }
    xcb_flush(puts_);
}

void X11Presenter::waitUntilWritable()
{
    if (!reading_)
        return;
    XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(puts_, xcb_get_input_focus_cookie_t{*reading_}, nullptr));
    reading_.reset();
    // Nobody else reads our own connection: the errors of puts to a window gone with its
    // host would pile up.
    if (own_)
        while (XcbReply<xcb_generic_event_t>(xcb_poll_for_queued_event(puts_)))
            continue;
}

bool X11Presenter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_EXPOSE) {
        const auto *exposed = reinterpret_cast<const xcb_expose_event_t *>(event);
        if (exposed->window != window_)
            return false;
        exposed_ = true;
        expose(QRect(exposed->x, exposed->y, exposed->width, exposed->height));
        return true;
    }
    return false;
}

} // namespace caromba
