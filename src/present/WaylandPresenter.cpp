#include "present/WaylandPresenter.h"

#include "core/FileDescriptor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace caromba
{

namespace
{

void global(void *data, wl_registry *registry, std::uint32_t name, const char *interface,
            std::uint32_t version)
{
    auto *globals = static_cast<WaylandPresenter::Globals *>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4)
        globals->compositor = static_cast<wl_compositor *>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        globals->shm =
            static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void globalRemove(void *, wl_registry *, std::uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};

void released(void *data, wl_buffer *)
{
    static_cast<WaylandPresenter::Buffer *>(data)->busy = false;
}

const wl_buffer_listener bufferListener = {released};

} // namespace

std::unique_ptr<WaylandPresenter> WaylandPresenter::create(QWidget &window, QSize field,
                                                           QPoint origin, int overlayRows)
{
    if (!QGuiApplication::platformName().startsWith(QStringLiteral("wayland")) ||
        window.devicePixelRatioF() != 1 || field.isEmpty())
        return nullptr;
    QWindow *handle = window.windowHandle();
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!handle || !native)
        return nullptr;
    auto *display = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
    auto *parent = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", handle));
    const QRect shown = QRect(origin, window.size()).intersected(QRect(QPoint(0, 0), field));
    if (!display || !parent || shown.isEmpty())
        return nullptr;
    std::unique_ptr<WaylandPresenter> presenter(new WaylandPresenter(
        *handle, field, origin, shown.size(), std::clamp(overlayRows, 0, field.height())));
    if (!presenter->connect(display, parent))
        return nullptr;
    return presenter;
}

WaylandPresenter::WaylandPresenter(QWindow &window, QSize field, QPoint origin, QSize shown,
                                   int overlayRows)
    : window_(&window), size_(field), area_(origin, shown), overlayRows_(overlayRows),
      pixels_(std::size_t(field.width()) * 4 * std::size_t(field.height() + overlayRows))
{
}

bool WaylandPresenter::connect(wl_display *display, wl_surface *surface)
{
    display_ = display;
    surface_ = surface;
    // Our objects' events on a queue of our own, which Qt's reading fills and we dispatch.
    queue_ = wl_display_create_queue(display);
    wrapper_ = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper_), queue_);
    registry_ = wl_display_get_registry(wrapper_);
    wl_registry_add_listener(registry_, &registryListener, &globals_);
    if (wl_display_roundtrip_queue(display, queue_) < 0 || !globals_.compositor || !globals_.shm)
        return false;

    const int bytesPerLine = area_.width() * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(area_.height());
    const FileDescriptor memory(memfd_create("caromba-frames", MFD_CLOEXEC));
    if (!memory || ftruncate(memory.get(), off_t(bytes * 2)) != 0)
        return false;
    void *mapped = mmap(nullptr, bytes * 2, PROT_READ | PROT_WRITE, MAP_SHARED, memory.get(), 0);
    if (mapped == MAP_FAILED)
        return false;
    mapped_ = static_cast<uchar *>(mapped);
    mappedBytes_ = bytes * 2;
    wl_shm_pool *pool = wl_shm_create_pool(globals_.shm, memory.get(), std::int32_t(bytes * 2));
    for (std::size_t k = 0; k < buffers_.size(); ++k) {
        Buffer &buffer = buffers_[k];
        buffer.bits = mapped_ + k * bytes;
        buffer.buffer =
            wl_shm_pool_create_buffer(pool, std::int32_t(k * bytes), area_.width(), area_.height(),
                                      bytesPerLine, WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(buffer.buffer, &bufferListener, &buffer);
        buffer.stale.add(area_);
    }
    wl_shm_pool_destroy(pool);

    // Opaque: the compositor draws nothing below the window.
    wl_region *opaque = wl_compositor_create_region(globals_.compositor);
    wl_region_add(opaque, 0, 0, area_.width(), area_.height());
    wl_surface_set_opaque_region(surface_, opaque);
    wl_region_destroy(opaque);
    window_->installEventFilter(this);
    retry_.setSingleShot(true);
    retry_.setInterval(4);
    retry_.callOnTimeout([this] { commit(); });
    commit();
    return true;
}

bool WaylandPresenter::eventFilter(QObject *, QEvent *event)
{
    // A compositor may wait for a commit after its configure before it goes on, also
    // releasing our buffers: with both held the commit is of the buffer shown.
    if (event->type() == QEvent::Expose && window_->isExposed() && !commit()) {
        wl_surface_commit(surface_);
        wl_display_flush(display_);
    }
    return false;
}

WaylandPresenter::~WaylandPresenter()
{
    for (Buffer &buffer : buffers_)
        if (buffer.buffer)
            wl_buffer_destroy(buffer.buffer);
    if (mapped_)
        munmap(mapped_, mappedBytes_);
    if (globals_.shm)
        wl_shm_destroy(globals_.shm);
    if (globals_.compositor)
        wl_compositor_destroy(globals_.compositor);
    if (registry_)
        wl_registry_destroy(registry_);
    if (wrapper_)
        wl_proxy_wrapper_destroy(wrapper_);
    if (display_)
        wl_display_flush(display_);
    if (queue_)
        wl_event_queue_destroy(queue_);
}

Presenter::Pixels WaylandPresenter::field()
{
    return {pixels_.data(), size_, size_.width() * 4};
}

Presenter::Pixels WaylandPresenter::overlay()
{
    uchar *rows = pixels_.data() + std::size_t(size_.width()) * 4 * std::size_t(size_.height());
    return {rows, QSize(size_.width(), overlayRows_), size_.width() * 4};
}

void WaylandPresenter::setOverlays(std::span<const QRect> rects)
{
    const QRect band(0, 0, size_.width(), overlayRows_);
    overlays_.clear();
    for (const QRect &rect : rects)
        if (const QRect inside = rect.intersected(band); !inside.isEmpty())
            overlays_.push_back(inside);
}

void WaylandPresenter::markStale(std::span<const QRect> rects)
{
    for (const QRect &rect : rects)
        if (const QRect inside = rect.intersected(area_); !inside.isEmpty())
            for (Buffer &buffer : buffers_)
                buffer.stale.add(inside);
}

void WaylandPresenter::present(std::span<const QRect> fieldRects,
                               std::span<const QRect> overlayRects)
{
    markStale(fieldRects);
    // The overlay's rectangles change the screen only where the overlay shows.
    for (const QRect &rect : overlayRects)
        for (const QRect &overlay : overlays_)
            if (const QRect shown = rect.intersected(overlay); !shown.isEmpty())
                markStale(std::span<const QRect>(&shown, 1));
    commit();
}

void WaylandPresenter::expose(const QRect &area)
{
    markStale(std::span<const QRect>(&area, 1));
    commit();
}

void WaylandPresenter::copy(uchar *to, const QRect &rect) const
{
    const std::size_t fieldLine = std::size_t(size_.width()) * 4;
    const std::size_t bufferLine = std::size_t(area_.width()) * 4;
    const auto rows = [&](const uchar *from, const QRect &part) {
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(to + std::size_t(y - area_.y()) * bufferLine +
                            std::size_t(part.x() - area_.x()) * 4,
                        from + std::size_t(y) * fieldLine + std::size_t(part.x()) * 4,
                        std::size_t(part.width()) * 4);
    };
    rows(pixels_.data(), rect);
    const uchar *overlay = pixels_.data() + fieldLine * std::size_t(size_.height());
    for (const QRect &shown : overlays_)
        if (const QRect part = rect.intersected(shown); !part.isEmpty())
            rows(overlay, part);
}

bool WaylandPresenter::commit()
{
    wl_display_dispatch_queue_pending(display_, queue_);
    // Before the compositor has configured the window, it takes no buffer.
    if (!window_->isExposed())
        return false;
    Buffer *free = !buffers_[0].busy ? &buffers_[0] : !buffers_[1].busy ? &buffers_[1] : nullptr;
    if (!free) {
        if (!buffers_[0].stale.empty() || !buffers_[1].stale.empty())
            retry_.start();
        return false;
    }
    if (free->stale.empty())
        return false;
    for (const QRect &rect : free->stale.rects())
        copy(free->bits, rect);
    wl_surface_attach(surface_, free->buffer, 0, 0);
    // A few rectangles: the compositor's cost grows with their number.
    for (const QRect &rect : free->stale.rects())
        wl_surface_damage_buffer(surface_, rect.x() - area_.x(), rect.y() - area_.y(), rect.width(),
                                 rect.height());
    wl_surface_commit(surface_);
    free->stale.clear();
    free->busy = true;
    wl_display_flush(display_);
    return true;
}

} // namespace caromba
