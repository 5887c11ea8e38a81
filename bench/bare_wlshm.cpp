// The floor for the live saver on Wayland: a bare client of the least work that shows the
// same motion as bare_xshm does on X11. It covers an output with a full-screen xdg
// toplevel, moves two discs (200 and 150 pixels) over two pictures at the display rate,
// draws into a picture of its own and per frame copies each ball's old and new disc into
// a wl_shm buffer the compositor has released (of two), damaging only those rectangles.
//
//     bare_wlshm [SECONDS]        (0 or none: until killed)

#include "bare_discs.h"
#include "xdg-shell-client-protocol.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace
{

using bare::Ball;
using bare::PeriodNs;
using bare::Rect;

// What the listeners learn from the compositor. Each gets this object's address as its data
// pointer and main reads the results after dispatching, so it must outlive the last dispatch.
struct Client {
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    xdg_wm_base *wmBase = nullptr;
    wl_output *output = nullptr;
    int width = 0, height = 0;
    bool configured = false;
    bool closed = false;
};

// One of two halves of a single shared mapping. The release listener holds this object's address,
// so it must stay where it is while the buffer lives.
struct Buffer {
    wl_buffer *buffer = nullptr;
    std::uint32_t *pixels = nullptr;
    // True from the commit that hands the buffer over until its release event; meanwhile its
    // pixels must not be written.
    bool busy = false;
    // Each ball's box of what changed since this buffer was last brought up to date.
    std::array<Rect, 2> stale{};
};

void global(void *data, wl_registry *registry, std::uint32_t name, const char *interface,
            std::uint32_t)
{
    auto *client = static_cast<Client *>(data);
    // Globals are matched by interface name. The compositor is bound at version 4, the first with
    // wl_surface_damage_buffer, and of several outputs the first announced is kept.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        client->compositor = static_cast<wl_compositor *>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        client->shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, wl_output_interface.name) == 0 && !client->output)
        client->output =
            static_cast<wl_output *>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        client->wmBase =
            static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}

void globalRemove(void *, wl_registry *, std::uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};

void ping(void *, xdg_wm_base *base, std::uint32_t serial)
{
    xdg_wm_base_pong(base, serial);
}

const xdg_wm_base_listener wmBaseListener = {ping};

void outputGeometry(void *, wl_output *, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char *, const char *, std::int32_t)
{
}

// A full-screen toplevel learns its size only once mapped: the output's mode tells it first.
void outputMode(void *data, wl_output *, std::uint32_t flags, std::int32_t width,
                std::int32_t height, std::int32_t)
{
    auto *client = static_cast<Client *>(data);
    // An output may list modes that are not in use, so only the one flagged current gives the
    // size.
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        client->width = width;
        client->height = height;
    }
}

// The empty entries are events of later versions; the output is bound at version 1, which sends
// only geometry and mode.
const wl_output_listener outputListener = {outputGeometry, outputMode, nullptr,
                                           nullptr,        nullptr,    nullptr};

void surfaceConfigure(void *data, xdg_surface *surface, std::uint32_t serial)
{
    // A configure must be acknowledged before the first buffer is committed, so main waits for
    // this flag before it draws.
    xdg_surface_ack_configure(surface, serial);
    static_cast<Client *>(data)->configured = true;
}

const xdg_surface_listener surfaceListener = {surfaceConfigure};

// The suggested size is ignored: the buffers keep the size of the output's mode.
void toplevelConfigure(void *, xdg_toplevel *, std::int32_t, std::int32_t, wl_array *) {}

void toplevelClose(void *data, xdg_toplevel *)
{
    static_cast<Client *>(data)->closed = true;
}

const xdg_toplevel_listener toplevelListener = {toplevelConfigure, toplevelClose, nullptr, nullptr};

void release(void *data, wl_buffer *)
{
    static_cast<Buffer *>(data)->busy = false;
}

const wl_buffer_listener bufferListener = {release};

// Both images must share the stride, in pixels. An empty rectangle such as {0, 0, 0, 0} has no
// rows and copies nothing.
void copyRect(std::uint32_t *to, const std::uint32_t *from, std::size_t stride, Rect r)
{
    for (int y = r.top; y < r.bottom; ++y) {
        const std::size_t at = std::size_t(y) * stride + std::size_t(r.left);
        std::memcpy(to + at, from + at, std::size_t(r.right - r.left) * 4);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "bare_wlshm: no Wayland display\n");
        return 1;
    }
    Client client;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &client);
    // This first round trip delivers the globals. The output is bound during it, so its mode only
    // arrives in the second one, after its listener is set.
    wl_display_roundtrip(display);
    if (!client.compositor || !client.shm || !client.wmBase || !client.output) {
        std::fprintf(stderr, "bare_wlshm: no wl_compositor, wl_shm, xdg_wm_base or wl_output\n");
        return 1;
    }
    wl_output_add_listener(client.output, &outputListener, &client);
    wl_display_roundtrip(display);
    xdg_wm_base_add_listener(client.wmBase, &wmBaseListener, nullptr);
    wl_surface *surface = wl_compositor_create_surface(client.compositor);
    xdg_surface *xdgSurface = xdg_wm_base_get_xdg_surface(client.wmBase, surface);
    xdg_surface_add_listener(xdgSurface, &surfaceListener, &client);
    xdg_toplevel *toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, &client);
    xdg_toplevel_set_title(toplevel, "bare_wlshm");
    xdg_toplevel_set_fullscreen(toplevel, client.output);
    // A commit without a buffer: xdg-shell sends the first configure in answer to it, and
    // attaching a buffer before that is a protocol error.
    wl_surface_commit(surface);
    while (!client.configured && wl_display_dispatch(display) >= 0) {
    }
    if (client.width <= 0 || client.height <= 0) {
        std::fprintf(stderr, "bare_wlshm: the output has no current mode\n");
        return 1;
    }
    // Taken once, since everything below is sized by them; a later mode event changes only the
    // client's copy.
    const int width = client.width, height = client.height;
    const std::size_t stride = std::size_t(width);
    const std::size_t bytes = stride * std::size_t(height) * 4;

    const int fd = memfd_create("bare_wlshm", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(bytes * 2)) != 0)
        return 1;
    auto *mapped = static_cast<std::uint32_t *>(
        mmap(nullptr, bytes * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (mapped == MAP_FAILED)
        return 1;
    std::memset(mapped, 0, bytes * 2);
    wl_shm_pool *pool = wl_shm_create_pool(client.shm, fd, std::int32_t(bytes * 2));
    std::array<Buffer, 2> buffers;
    for (std::size_t k = 0; k < 2; ++k) {
        // Counted in pixels here but in bytes for the pool: at 1920 x 1080 the second buffer
        // starts at pixel 2,073,600, which is byte 8,294,400.
        buffers[k].pixels = mapped + k * stride * std::size_t(height);
        buffers[k].buffer =
            wl_shm_pool_create_buffer(pool, std::int32_t(k * bytes), width, height,
                                      std::int32_t(stride * 4), WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(buffers[k].buffer, &bufferListener, &buffers[k]);
    }

    // The complete current image, drawn here and only copied to the buffers, so a frame can be
    // drawn whatever each buffer last held. It starts black, as they do.
    std::vector<std::uint32_t> field(stride * std::size_t(height), 0u);
    const auto pictures = bare::pictures(stride, width, height);

    auto balls = bare::balls(width, height);
    for (Ball &b : balls) {
        // Brings the starting places onto small screens: at width 400 the first ball's 300 becomes
        // 199. The inner max keeps the upper bound from falling below the lower, which std::clamp
        // requires.
        b.x = std::clamp(b.x, 1.0, double(std::max(1, width - b.d - 1)));
        b.y = std::clamp(b.y, 1.0, double(std::max(1, height - b.d - 1)));
    }
    // Empty at first, so the first move erases nothing and returns just the new disc.
    Rect previous[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};

    const int timer = timerfd_create(CLOCK_MONOTONIC, 0);
    const std::int64_t start = bare::nowNs();
    for (std::int64_t frame = 1; !client.closed; ++frame) {
        // Counted from the start rather than from the last frame, so delays do not add up. With
        // SECONDS 1, frame 60 is due at 0.99999996 s and still runs; frame 61 ends the loop.
        const std::int64_t deadline = start + frame * PeriodNs;
        if (seconds > 0 && double(deadline - start) / 1e9 > seconds)
            break;
        bare::armTimer(timer, deadline);
        // Until the deadline, the compositor's events (releases, pings).
        for (;;) {
            // Sends the last frame's commit and any pongs before sleeping; left in the queue, they
            // would not reach the compositor during the wait.
            wl_display_flush(display);
            pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {timer, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0)
                return 1;
            // Handled before the timer, so a release that arrives together with the deadline still
            // frees its buffer for this frame.
            if (fds[0].revents & POLLIN) {
                if (wl_display_dispatch(display) < 0)
                    return 1;
            }
            if (fds[1].revents & POLLIN) {
                std::uint64_t expiries;
                if (read(timer, &expiries, sizeof expiries) < 0)
                    return 1;
                break;
            }
        }
        Buffer *free = buffers[0].busy ? &buffers[1] : &buffers[0];
        // Skipped before the balls move, so the motion pauses for a frame instead of jumping.
        if (free->busy)
            continue; // both still held: this frame waits for the next deadline

        Rect put[2];
        for (int i = 0; i < 2; ++i) {
            put[i] = bare::move(balls[std::size_t(i)], previous[i], field.data(),
                                pictures[std::size_t(i)].data(), stride, width, height);
        }
        // The free buffer lacks what changed since it was last shown, this frame too: for
        // each ball the box of both, copied once.
        for (Buffer &buffer : buffers)
            for (int i = 0; i < 2; ++i)
                buffer.stale[std::size_t(i)] = bare::joined(buffer.stale[std::size_t(i)], put[i]);
        // With the buffers alternating on a large screen, the first ball's left edge is at 303,
        // 306 and 309 in frames 1 to 3. In frame 3 the buffer last used in frame 1 joins columns
        // 303 to 506 with 306 to 509 and copies 303 to 509.
        for (Rect &r : free->stale) {
            copyRect(free->pixels, field.data(), stride, r);
            // Only this buffer is now up to date; the other goes on collecting.
            r = {0, 0, 0, 0};
        }
        wl_surface_attach(surface, free->buffer, 0, 0);
        // Damage is relative to the frame last shown, not to this buffer's older content, so this
        // frame's boxes suffice: 306 to 509 in the example above.
        for (const Rect &r : put)
            wl_surface_damage_buffer(surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
        wl_surface_commit(surface);
        free->busy = true;
    }
    wl_display_disconnect(display);
    return 0;
}
