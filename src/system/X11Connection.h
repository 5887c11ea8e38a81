#pragma once

struct xcb_connection_t;

namespace caromba
{

// The X connection of the application, or none when it does not run on X11 (the
// offscreen platform).
xcb_connection_t *X11Connection();

} // namespace caromba
