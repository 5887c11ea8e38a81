// A pointer device for end-to-end tests under a compositor without input devices (sway's
// headless backend): it gives the seat a pointer, so that swaymsg's cursor commands reach
// the clients, and presses a button when a line "button" comes on standard input. It
// prints "ready" once the device exists and ends at the end of its input.

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <wayland-client.h>

namespace
{
struct Globals {
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *manager = nullptr;
};

void global(void *data, wl_registry *registry, std::uint32_t name, const char *interface,
            std::uint32_t)
{
    auto *globals = static_cast<Globals *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void globalRemove(void *, wl_registry *, std::uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};
} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "pointer_device: no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager) {
        std::fprintf(stderr, "pointer_device: the compositor has no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1 *pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);
    constexpr std::uint32_t leftButton = 0x110; // BTN_LEFT
    std::uint32_t time = 0;
    for (std::string line; std::getline(std::cin, line);) {
        if (line != "button")
            continue;
        for (std::uint32_t state : {1u, 0u}) {
            zwlr_virtual_pointer_v1_button(pointer, time += 10, leftButton, state);
            zwlr_virtual_pointer_v1_frame(pointer);
        }
        wl_display_roundtrip(display);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_disconnect(display);
    return 0;
}
