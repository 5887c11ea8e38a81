#include "present/WaylandWindow.h"

#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <QSocketNotifier>
#include <cstring>
#include <unistd.h>
#include <wayland-client.h>

namespace caromba
{

namespace
{

using State = WaylandWindow::State;

template <typename T>
T *bind(wl_registry *registry, std::uint32_t name, const wl_interface &interface,
        std::uint32_t version)
{
    return static_cast<T *>(wl_registry_bind(registry, name, &interface, version));
}

void outputPosition(void *, zxdg_output_v1 *, std::int32_t, std::int32_t) {}
void outputSize(void *, zxdg_output_v1 *, std::int32_t, std::int32_t) {}
void outputDone(void *, zxdg_output_v1 *) {}
void outputName(void *data, zxdg_output_v1 *, const char *name)
{
    static_cast<WaylandWindow::Output *>(data)->name = QString::fromUtf8(name);
}
void outputDescription(void *, zxdg_output_v1 *, const char *) {}

const zxdg_output_v1_listener outputListener = {outputPosition, outputSize, outputDone, outputName,
                                                outputDescription};

void reportMotion(void *data, wl_fixed_t x, wl_fixed_t y)
{
    if (auto &motion = static_cast<State *>(data)->events.motion)
        motion(QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y)));
}

void pointerEnter(void *data, wl_pointer *pointer, std::uint32_t serial, wl_surface *, wl_fixed_t x,
                  wl_fixed_t y)
{
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    reportMotion(data, x, y);
}

void pointerLeave(void *, wl_pointer *, std::uint32_t, wl_surface *) {}

void pointerMotion(void *data, wl_pointer *, std::uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    reportMotion(data, x, y);
}

void pointerButton(void *data, wl_pointer *, std::uint32_t, std::uint32_t, std::uint32_t,
                   std::uint32_t pressed)
{
    if (auto &button = static_cast<State *>(data)->events.button;
        button && pressed == WL_POINTER_BUTTON_STATE_PRESSED)
        button();
}

void pointerAxis(void *, wl_pointer *, std::uint32_t, std::uint32_t, wl_fixed_t) {}

const wl_pointer_listener pointerListener = {
    pointerEnter, pointerLeave, pointerMotion, pointerButton, pointerAxis,
    nullptr,      nullptr,      nullptr,       nullptr,       nullptr};

void keymap(void *, wl_keyboard *, std::uint32_t, std::int32_t fd, std::uint32_t)
{
    close(fd); // any key ends the saver, whatever it means
}

void keyboardEnter(void *, wl_keyboard *, std::uint32_t, wl_surface *, wl_array *) {}
void keyboardLeave(void *, wl_keyboard *, std::uint32_t, wl_surface *) {}

void key(void *data, wl_keyboard *, std::uint32_t, std::uint32_t, std::uint32_t,
         std::uint32_t pressed)
{
    if (auto &key = static_cast<State *>(data)->events.key;
        key && pressed == WL_KEYBOARD_KEY_STATE_PRESSED)
        key();
}

void modifiers(void *, wl_keyboard *, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
               std::uint32_t)
{
}

const wl_keyboard_listener keyboardListener = {keymap, keyboardEnter, keyboardLeave,
                                               key,    modifiers,     nullptr};

// A seat gains and loses its pointer and keyboard as devices come and go.
void capabilities(void *data, wl_seat *seat, std::uint32_t caps)
{
    auto *state = static_cast<State *>(data);
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !state->pointer) {
        state->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(state->pointer, &pointerListener, state);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && state->pointer) {
        wl_pointer_destroy(state->pointer);
        state->pointer = nullptr;
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !state->keyboard) {
        state->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(state->keyboard, &keyboardListener, state);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && state->keyboard) {
        wl_keyboard_destroy(state->keyboard);
        state->keyboard = nullptr;
    }
}

const wl_seat_listener seatListener = {capabilities, nullptr};

void ping(void *, xdg_wm_base *shell, std::uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener shellListener = {ping};

void surfaceConfigure(void *data, xdg_surface *surface, std::uint32_t serial)
{
    auto *state = static_cast<State *>(data);
    xdg_surface_ack_configure(surface, serial);
    state->configured = true;
    if (state->events.configured)
        state->events.configured();
}

const xdg_surface_listener surfaceListener = {surfaceConfigure};

// Full screen, the size is the output's, which the presenter knows.
void toplevelConfigure(void *, xdg_toplevel *, std::int32_t, std::int32_t, wl_array *) {}

void toplevelClose(void *data, xdg_toplevel *)
{
    if (auto &gone = static_cast<State *>(data)->events.gone)
        gone();
}

const xdg_toplevel_listener toplevelListener = {toplevelConfigure, toplevelClose, nullptr, nullptr};

// Each bound at the least version that has what we use: the compositor then sends no
// later events, which the listeners below leave out.
void global(void *data, wl_registry *registry, std::uint32_t name, const char *interface,
            std::uint32_t version)
{
    auto *state = static_cast<State *>(data);
    const auto is = [interface](const wl_interface &known) {
        return std::strcmp(interface, known.name) == 0;
    };
    if (is(wl_compositor_interface) && version >= 4)
        state->compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, 4);
    else if (is(wl_shm_interface))
        state->shm = bind<wl_shm>(registry, name, wl_shm_interface, 1);
    else if (is(xdg_wm_base_interface))
        state->shell = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, 1);
    else if (is(zxdg_output_manager_v1_interface) && version >= 2)
        state->outputs =
            bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, 2);
    else if (is(wl_seat_interface) && !state->seat) {
        // Listened to at once: its capabilities come next.
        state->seat = bind<wl_seat>(registry, name, wl_seat_interface, 1);
        wl_seat_add_listener(state->seat, &seatListener, state);
    } else if (is(wl_output_interface))
        state->outputList.push_back(
            {bind<wl_output>(registry, name, wl_output_interface, 1), nullptr, QString()});
}

void globalRemove(void *, wl_registry *, std::uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};

} // namespace

std::unique_ptr<WaylandWindow> WaylandWindow::open(const QString &outputName, const QString &appId,
                                                   const QString &title, Events events)
{
    std::unique_ptr<WaylandWindow> window(new WaylandWindow);
    window->state_.events = std::move(events);
    if (!window->connect(outputName, appId, title))
        return nullptr;
    return window;
}

bool WaylandWindow::connect(const QString &outputName, const QString &appId, const QString &title)
{
    display_ = wl_display_connect(nullptr);
    if (!display_)
        return false;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registryListener, &state_);
    if (wl_display_roundtrip(display_) < 0 || !state_.compositor || !state_.shm || !state_.shell)
        return false;
    xdg_wm_base_add_listener(state_.shell, &shellListener, nullptr);
    wl_output *output = nullptr;
    if (state_.outputs) {
        for (Output &candidate : state_.outputList) {
            candidate.named =
                zxdg_output_manager_v1_get_xdg_output(state_.outputs, candidate.output);
            zxdg_output_v1_add_listener(candidate.named, &outputListener, &candidate);
        }
        if (wl_display_roundtrip(display_) < 0)
            return false;
        for (const Output &candidate : state_.outputList)
            if (candidate.name == outputName)
                output = candidate.output;
    }
    surface_ = wl_compositor_create_surface(state_.compositor);
    xdgSurface_ = xdg_wm_base_get_xdg_surface(state_.shell, surface_);
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, &state_);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &toplevelListener, &state_);
    xdg_toplevel_set_app_id(toplevel_, appId.toUtf8().constData());
    xdg_toplevel_set_title(toplevel_, title.toUtf8().constData());
    xdg_toplevel_set_fullscreen(toplevel_, output);
    wl_surface_commit(surface_);
    if (wl_display_flush(display_) < 0)
        return false;

    notifier_ =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { read(); });
    return true;
}

void WaylandWindow::read()
{
    while (wl_display_prepare_read(display_) != 0)
        wl_display_dispatch_pending(display_);
    if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) {
        notifier_->setEnabled(false);
        if (state_.events.gone)
            state_.events.gone();
        return;
    }
    // Answers to the events (a ping's pong, an acknowledged configure) go out at once.
    wl_display_flush(display_);
}

WaylandWindow::~WaylandWindow()
{
    notifier_.reset();
    if (toplevel_)
        xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_)
        xdg_surface_destroy(xdgSurface_);
    if (surface_)
        wl_surface_destroy(surface_);
    for (const Output &output : state_.outputList) {
        if (output.named)
            zxdg_output_v1_destroy(output.named);
        wl_output_destroy(output.output);
    }
    if (state_.keyboard)
        wl_keyboard_destroy(state_.keyboard);
    if (state_.pointer)
        wl_pointer_destroy(state_.pointer);
    if (state_.seat)
        wl_seat_destroy(state_.seat);
    if (state_.outputs)
        zxdg_output_manager_v1_destroy(state_.outputs);
    if (state_.shell)
        xdg_wm_base_destroy(state_.shell);
    if (state_.shm)
        wl_shm_destroy(state_.shm);
    if (state_.compositor)
        wl_compositor_destroy(state_.compositor);
    if (registry_)
        wl_registry_destroy(registry_);
    if (display_)
        wl_display_disconnect(display_);
}

} // namespace caromba
