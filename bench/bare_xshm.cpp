// The floor for the live saver: a bare X client of the least work that shows the same
// motion. It covers the screen with a window, moves two discs (200 and 150 pixels) over
// two pictures at the display rate, keeps its pixels in MIT-SHM, and per frame puts two
// rectangles, each ball's old and new disc, once the server has read the last frame (the
// reply to a cheap request sent after the puts says so).
//
//     bare_xshm [SECONDS]        (0 or none: until killed)

#include "bare_discs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

using bare::PeriodNs;
using bare::Rect;

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bare_xshm: no display\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;
    const std::size_t stride = std::size_t(width);

    const int id = shmget(IPC_PRIVATE, stride * std::size_t(height) * 4, IPC_CREAT | 0600);
    auto *pixels = static_cast<std::uint32_t *>(shmat(id, nullptr, 0));
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    xcb_generic_error_t *error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, id, 1));
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::fprintf(stderr, "bare_xshm: no MIT-SHM\n");
        return 1;
    }
    std::memset(pixels, 0, stride * std::size_t(height) * 4);

    const auto pictures = bare::pictures(stride, width, height);

    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, std::uint16_t(width),
                      std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t noExposures[] = {0};
    xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
    xcb_map_window(c, window);
    xcb_flush(c);

    auto balls = bare::balls(width, height);
    Rect previous[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};

    const int timer = timerfd_create(CLOCK_MONOTONIC, 0);
    const std::int64_t start = bare::nowNs();
    std::optional<xcb_get_input_focus_cookie_t> reading;
    for (std::int64_t frame = 1;; ++frame) {
        const std::int64_t deadline = start + frame * PeriodNs;
        if (seconds > 0 && double(deadline - start) / 1e9 > seconds)
            break;
        bare::armTimer(timer, deadline);
        std::uint64_t expiries;
        if (read(timer, &expiries, sizeof expiries) < 0)
            return 1;
        // The server must be done with the last frame before its pixels change.
        if (reading)
            std::free(xcb_get_input_focus_reply(c, *reading, nullptr));
        while (xcb_generic_event_t *event = xcb_poll_for_event(c))
            std::free(event);

        Rect put[2];
        for (int i = 0; i < 2; ++i) {
            put[i] = bare::move(balls[std::size_t(i)], previous[i], pixels,
                                pictures[std::size_t(i)].data(), stride, width, height);
        }
        for (int i = 0; i < 2; ++i)
            xcb_shm_put_image(c, window, gc, std::uint16_t(width), std::uint16_t(height),
                              std::uint16_t(put[i].left), std::uint16_t(put[i].top),
                              std::uint16_t(put[i].right - put[i].left),
                              std::uint16_t(put[i].bottom - put[i].top), std::int16_t(put[i].left),
                              std::int16_t(put[i].top), screen->root_depth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        reading = xcb_get_input_focus(c);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return 0;
}
