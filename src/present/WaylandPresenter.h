#pragma once

#include "present/Presenter.h"
#include "present/StaleRects.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QWidget;
class QWindow;
struct wl_buffer;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_surface;

namespace caromba
{

// Shows a window's part of the field on Wayland without Qt's painting, whose backing store
// copies the whole window into a fresh buffer whenever the compositor still holds the last
// one. The window's own surface, which Qt no longer paints, is fed from two wl_shm buffers
// of ours: the compositor keeps a buffer until it releases it, so each present's changed
// rectangles, and those a buffer missed while it was held, are copied into the free one,
// from the overlay where it shows, and damaged alone. The field and the overlay are memory
// of our own, free to change as soon as a present has copied them.
class WaylandPresenter : public Presenter, public QObject
{
public:
    // A presenter of the window's part of the field from origin, or none when the
    // application does not run on Wayland, the window is scaled or the compositor lacks what
    // it takes; with an overlay of the field's top overlayRows rows.
    static std::unique_ptr<WaylandPresenter> create(QWidget &window, QSize field, QPoint origin,
                                                    int overlayRows);
    ~WaylandPresenter() override;

    Pixels field() override;
    Pixels overlay() override;
    void setOverlays(std::span<const QRect> rects) override;
    void present(std::span<const QRect> fieldRects, std::span<const QRect> overlayRects) override;
    void expose(const QRect &area) override;
    void waitUntilWritable() override {}

    // The window exposed (configured by the compositor): it gets its buffer at once, as a
    // compositor may hold back the window's placing, its input too, until it has one.
    bool eventFilter(QObject *watched, QEvent *event) override;

    struct Globals {
        wl_compositor *compositor = nullptr;
        wl_shm *shm = nullptr;
    };
    struct Buffer {
        wl_buffer *buffer = nullptr;
        uchar *bits = nullptr;
        bool busy = false;
        StaleRects stale; // of the field
    };

private:
    WaylandPresenter(QWindow &window, QSize field, QPoint origin, QSize shown, int overlayRows);
    bool connect(wl_display *display, wl_surface *surface);
    // Marks these rectangles of the field stale in both buffers, inside the shown area.
    void markStale(std::span<const QRect> rects);
    // Copies what the free buffer lacks into it and shows it, when one is free and lacks
    // anything; whether it did.
    bool commit();
    void copy(uchar *to, const QRect &rect) const;

    QWindow *window_;
    QSize size_;
    QRect area_; // of the field, what the window shows
    int overlayRows_;
    std::vector<uchar> pixels_; // the field's rows, then the overlay's
    std::vector<QRect> overlays_;

    wl_display *display_ = nullptr;
    wl_event_queue *queue_ = nullptr;
    wl_display *wrapper_ = nullptr;
    wl_registry *registry_ = nullptr;
    Globals globals_;
    wl_surface *surface_ = nullptr; // Qt's, of the window
    uchar *mapped_ = nullptr;
    std::size_t mappedBytes_ = 0;
    std::array<Buffer, 2> buffers_;
    // While both buffers are held, what changed is shown once one is released, also when
    // no present follows (the last frame).
    QTimer retry_;
};

} // namespace caromba
