#pragma once

#include "present/Presenter.h"
#include "present/StaleRects.h"
#include "present/WaylandWindow.h"

#include <QRect>
#include <QSize>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class QWidget;
struct wl_buffer;

namespace caromba
{

// Shows a window's part of the field on Wayland in a full-screen window of its own, which
// stands in for the widget's: the widget does not show, gets the stand-in's input as its
// own and is closed when the stand-in is. Qt's painting would copy the whole window into
// a fresh buffer whenever the compositor still holds the last one; here two wl_shm
// buffers of ours take turns: the compositor keeps a buffer until it releases it, so each
// present's changed rectangles, and those a buffer missed while it was held, are copied
// into the free one, from the overlay where it shows, and damaged alone. The field and the
// overlay are memory of our own, free to change as soon as a present has copied them.
class WaylandPresenter : public Presenter
{
public:
    // Whether a presenter of this window would stand in for it: the application runs on
    // Wayland (its windows full screen by state) and the window is not scaled.
    static bool standsInFor(const QWidget &window);

    // A presenter of the window's part of the field from origin, on the window's screen,
    // or none where it cannot stand in for the window or the compositor lacks what it
    // takes; with an overlay of the field's top overlayRows rows.
    static std::unique_ptr<WaylandPresenter> create(QWidget &window, QSize field, QPoint origin,
                                                    int overlayRows);
    ~WaylandPresenter() override;

    Pixels field() override;
    Pixels overlay() override;
    void setOverlays(std::span<const QRect> rects) override;
    void present(std::span<const QRect> fieldRects, std::span<const QRect> overlayRects) override;
    void expose(const QRect &area) override;
    void waitUntilWritable() override {}
    bool standsIn() const override { return true; }

    struct Buffer {
        wl_buffer *buffer = nullptr;
        uchar *bits = nullptr;
        bool busy = false;
        StaleRects stale; // of the field
        WaylandPresenter *presenter = nullptr;
    };
    // The compositor is done with this buffer.
    void released(Buffer &buffer);

private:
    WaylandPresenter(QWidget &window, QSize field, QPoint origin, QSize shown, int overlayRows);
    bool open();
    bool makeBuffers();
    WaylandWindow::Events events();
    // Marks these rectangles of the field stale in both buffers, inside the shown area.
    void markStale(std::span<const QRect> rects);
    // Copies what the free buffer lacks into it and shows it, when one is free and lacks
    // anything, whether it did; when none is free, the first released shows it.
    bool commit();
    void copy(uchar *to, const QRect &rect) const;

    QWidget &widget_; // whose presenter this is, and so outlives it
    QSize size_;
    QRect area_; // of the field, what the window shows
    int overlayRows_;
    std::vector<uchar> pixels_; // the field's rows, then the overlay's
    std::vector<QRect> overlays_;

    std::unique_ptr<WaylandWindow> window_;
    uchar *mapped_ = nullptr;
    std::size_t mappedBytes_ = 0;
    std::array<Buffer, 2> buffers_;
    // Both buffers were held when something changed: the first released shows it.
    bool waiting_ = false;
};

} // namespace caromba
