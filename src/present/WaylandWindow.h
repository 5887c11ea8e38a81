#pragma once

#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QSocketNotifier;
struct wl_compositor;
struct wl_display;
struct wl_keyboard;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace caromba
{

// A full-screen window on one Wayland output, on a connection of our own, read on this
// thread when the compositor writes to it. On Qt's connection the compositor's answer to
// each frame (a buffer's release) wakes Qt's two reader threads and then this one; here it
// wakes this one alone. The window takes the keys and the pointer, which it hides.
class WaylandWindow : public QObject
{
public:
    // What the window's user hears of: a key or a button pressed; where the pointer is,
    // in the surface's pixels, on coming over it and as it moves; the configured size,
    // after which the surface takes a buffer; the window closed by the compositor or the
    // connection lost, after which nothing more shows. Each is called while the window
    // reads its connection, which it must not destroy.
    struct Events {
        std::function<void()> key;
        std::function<void()> button;
        std::function<void(QPointF)> motion;
        std::function<void()> configured;
        std::function<void()> gone;
    };

    // Full screen on the output of that name (or where the compositor puts it when it has
    // none of that name), or none where the compositor lacks what it takes.
    static std::unique_ptr<WaylandWindow> open(const QString &outputName, const QString &appId,
                                               const QString &title, Events events);
    ~WaylandWindow() override;

    wl_display *display() const { return display_; }
    wl_compositor *compositor() const { return state_.compositor; }
    wl_shm *shm() const { return state_.shm; }
    wl_surface *surface() const { return surface_; }
    // Whether the compositor has configured the window, which then takes buffers.
    bool configured() const { return state_.configured; }

    struct Output {
        wl_output *output = nullptr;
        zxdg_output_v1 *named = nullptr;
        QString name;
    };
    // What the registry's, the seat's and the window's events fill in.
    struct State {
        wl_compositor *compositor = nullptr;
        wl_shm *shm = nullptr;
        xdg_wm_base *shell = nullptr;
        zxdg_output_manager_v1 *outputs = nullptr;
        std::deque<Output> outputList; // kept in place: each is its events' data
        wl_seat *seat = nullptr;
        wl_pointer *pointer = nullptr;
        wl_keyboard *keyboard = nullptr;
        Events events;
        bool configured = false;
    };

private:
    WaylandWindow() = default;
    bool connect(const QString &outputName, const QString &appId, const QString &title);
    void read();

    wl_display *display_ = nullptr;
    wl_registry *registry_ = nullptr;
    State state_;
    wl_surface *surface_ = nullptr;
    xdg_surface *xdgSurface_ = nullptr;
    xdg_toplevel *toplevel_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace caromba
