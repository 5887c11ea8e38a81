/*
 * Shows the field through two shared-memory buffers that the compositor reads. Frames draw into
 * private memory, with the overlay's rows stored after the field's; each change is noted as stale
 * for both buffers. commit() brings a free buffer up to date from that memory, overlay on top, and
 * hands it over, after which it is busy until the compositor releases it. When both are busy the
 * change waits, and released() commits it. create() must succeed before anything else is called,
 * as it opens the window and maps the buffers.
 */
#include "present/WaylandPresenter.h"

#include "core/FileDescriptor.h"
#include "system/ScreenLayout.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace caromba
{

namespace
{

// The listener's data is the Buffer itself, which leads back to its presenter; both must therefore
// stay at the same address while the buffer exists.
void bufferReleased(void *data, wl_buffer *)
{
    auto *buffer = static_cast<WaylandPresenter::Buffer *>(data);
    buffer->presenter->released(*buffer);
}

const wl_buffer_listener bufferListener = {bufferReleased};

// The name Qt gives its own windows, by which the compositor's rules know them.
QString applicationId()
{
    QString name = QGuiApplication::desktopFileName();
    // Eight is the length of ".desktop".
    if (name.endsWith(QStringLiteral(".desktop")))
        name.chop(8);
    return name.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).baseName() : name;
}

} // namespace

bool WaylandPresenter::standsInFor(const QWidget &window)
{
    // The buffers hold one field pixel for each pixel of the window, so a scaled window is turned
    // down.
    return ScreenLayout::fullScreenByState() && window.devicePixelRatioF() == 1;
}

std::unique_ptr<WaylandPresenter> WaylandPresenter::create(QWidget &window, QSize field,
                                                           QPoint origin, int overlayRows)
{
    if (!standsInFor(window) || field.isEmpty())
        return nullptr;
    const QRect shown = QRect(origin, window.size()).intersected(QRect(QPoint(0, 0), field));
    if (shown.isEmpty())
        return nullptr;
    std::unique_ptr<WaylandPresenter> presenter(new WaylandPresenter(
        window, field, origin, shown.size(), std::clamp(overlayRows, 0, field.height())));
    // A failure partway destroys the presenter here; its destructor tests the buffers and the
    // mapping one by one for that reason.
    if (!presenter->open())
        return nullptr;
    return presenter;
}

// One allocation holds field and overlay at the same row length. A field of 1920 by 1080 with 100
// overlay rows takes 7680 * 1180 = 9062400 bytes, and the overlay starts at byte 8294400.
WaylandPresenter::WaylandPresenter(QWidget &window, QSize field, QPoint origin, QSize shown,
                                   int overlayRows)
    : widget_(window), size_(field), area_(origin, shown), overlayRows_(overlayRows),
      pixels_(std::size_t(field.width()) * 4 * std::size_t(field.height() + overlayRows))
{
}

WaylandWindow::Events WaylandPresenter::events()
{
    // Posted, as the widget's own input would be: the widget may close and go away in
    // answer, which it must not do while the window reads.
    const auto post = [widget = &widget_](QEvent *event) {
        QCoreApplication::postEvent(widget, event);
    };
    WaylandWindow::Events events;
    events.key = [post] { post(new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier)); };
    events.button = [post] {
        post(new QMouseEvent(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton,
                             Qt::LeftButton, Qt::NoModifier));
    };
    events.motion = [post](QPointF at) {
        post(
            new QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    };
    // Everything is marked stale so that commit() has something to send even if no frame has drawn
    // since.
    events.configured = [this] {
        markStale(std::span<const QRect>(&area_, 1));
        // A compositor may wait for a commit after its configure before it goes on, also
        // releasing our buffers: with both held the commit is of the buffer shown.
        if (!commit()) {
            wl_surface_commit(window_->surface());
            wl_display_flush(window_->display());
        }
    };
    events.gone = [widget = &widget_] {
        QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
    };
    return events;
}

bool WaylandPresenter::open()
{
    const QString output = widget_.screen() ? widget_.screen()->name() : QString();
    QString title = widget_.windowTitle();
    if (title.isEmpty())
        title = QGuiApplication::applicationDisplayName();
    window_ = WaylandWindow::open(output, applicationId(), title, events());
    // The buffers are made from the window's wl_shm, so the window has to be open first.
    return window_ && makeBuffers();
}

// Lays both buffers end to end in one anonymous file, mapped here and shared with the compositor.
// For an area of 1920 by 1080 each takes 8294400 bytes, so the second begins at that offset and
// the file is twice as long.
bool WaylandPresenter::makeBuffers()
{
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
    // The mapping and the pool each keep the memory alive by themselves, so neither needs the
    // descriptor once this function returns.
    wl_shm_pool *pool = wl_shm_create_pool(window_->shm(), memory.get(), std::int32_t(bytes * 2));
    for (std::size_t k = 0; k < buffers_.size(); ++k) {
        Buffer &buffer = buffers_[k];
        buffer.presenter = this;
        buffer.bits = mapped_ + k * bytes;
        buffer.buffer =
            wl_shm_pool_create_buffer(pool, std::int32_t(k * bytes), area_.width(), area_.height(),
                                      bytesPerLine, WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(buffer.buffer, &bufferListener, &buffer);
        // A new buffer holds nothing of the field yet, so its first commit copies the whole area.
        buffer.stale.add(area_);
    }
    // The buffers outlive the pool object; the compositor keeps the memory until they are
    // destroyed too.
    wl_shm_pool_destroy(pool);

    // Opaque: the compositor draws nothing below the window.
    wl_region *opaque = wl_compositor_create_region(window_->compositor());
    wl_region_add(opaque, 0, 0, area_.width(), area_.height());
    wl_surface_set_opaque_region(window_->surface(), opaque);
    wl_region_destroy(opaque);
    // Requests are only queued until a flush; a negative result makes create() give up on Wayland.
    return wl_display_flush(window_->display()) >= 0;
}

WaylandPresenter::~WaylandPresenter()
{
    // This runs before the members are destroyed, so window_ is still there for the requests. The
    // buffers go before their memory is unmapped.
    for (Buffer &buffer : buffers_)
        if (buffer.buffer)
            wl_buffer_destroy(buffer.buffer);
    if (mapped_)
        munmap(mapped_, mappedBytes_);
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
    // Only overlayRows_ rows of overlay exist in pixels_, so clipping to them keeps copy() from
    // reading past the end.
    const QRect band(0, 0, size_.width(), overlayRows_);
    overlays_.clear();
    for (const QRect &rect : rects)
        if (const QRect inside = rect.intersected(band); !inside.isEmpty())
            overlays_.push_back(inside);
}

// Notes a change for both buffers, because a commit updates just one. If A goes out in the first
// buffer and B follows in the second, the second still has A on its list and copies both.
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

void WaylandPresenter::released(Buffer &buffer)
{
    buffer.busy = false;
    // waiting_ is set when commit() found both buffers busy; the changes turned away then are
    // still on the stale lists and go out now.
    if (waiting_)
        commit();
}

// Copies a rectangle given in field coordinates, which must lie within area_, as markStale()
// ensures. With a field 3840 wide and area_ at x = 1920, 1920 wide, field pixel (1930, 2) is read
// at byte 2 * 15360 + 7720 = 38440 and written at 2 * 7680 + 40 = 15400.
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
    // The field goes first and the overlay over it; the other way round, the field would hide the
    // panels.
    rows(pixels_.data(), rect);
    const uchar *overlay = pixels_.data() + fieldLine * std::size_t(size_.height());
    for (const QRect &shown : overlays_)
        if (const QRect part = rect.intersected(shown); !part.isEmpty())
            rows(overlay, part);
}

// Sends the first free buffer with everything it lacked, and returns true only if one was sent.
bool WaylandPresenter::commit()
{
    // Before the compositor has configured the window, it takes no buffer.
    if (!window_->configured())
        return false;
    Buffer *free = !buffers_[0].busy ? &buffers_[0] : !buffers_[1].busy ? &buffers_[1] : nullptr;
    waiting_ = !free;
    // An empty list means that this buffer was sent after the last change, so there is nothing
    // newer to show.
    if (!free || free->stale.empty())
        return false;
    for (const QRect &rect : free->stale.rects())
        copy(free->bits, rect);
    wl_surface *surface = window_->surface();
    // Attach and damage are pending state that takes effect together at wl_surface_commit(), so
    // both must come before it. Damage is in buffer coordinates, hence the subtraction of area_'s
    // corner.
    wl_surface_attach(surface, free->buffer, 0, 0);
    // A few rectangles: the compositor's cost grows with their number.
    for (const QRect &rect : free->stale.rects())
        wl_surface_damage_buffer(surface, rect.x() - area_.x(), rect.y() - area_.y(), rect.width(),
                                 rect.height());
    wl_surface_commit(surface);
    // Cleared only now, since the copy and the damage both read the list.
    free->stale.clear();
    // From here until its release the compositor may read the buffer, so nothing may be written
    // into it.
    free->busy = true;
    wl_display_flush(window_->display());
    return true;
}

} // namespace caromba
