#pragma once

struct xcb_connection_t;

namespace caromba
{

// The X server connection of the running application, or null when it does not run on X11
// (Qt's offscreen platform, Wayland).
xcb_connection_t *X11Connection();

} // namespace caromba
