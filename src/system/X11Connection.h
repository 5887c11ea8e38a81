#pragma once

#include <memory>

struct xcb_connection_t;

namespace caromba
{

// The X server connection of the running application, or null when it does not run on X11
// (Qt's offscreen platform, Wayland).
xcb_connection_t *X11Connection();

// An X connection of our own, apart from Qt's, to the server that DISPLAY names.
class OwnX11Connection
{
public:
    // Why there is none: no server answers there, or it has no screen of the number that
    // DISPLAY names (".N" after the display).
    enum class Refusal { NoServer, NoScreen };

    // None when it cannot be had; why is then told through refusal, where given.
    static std::unique_ptr<OwnX11Connection> open(Refusal *refusal = nullptr);
    ~OwnX11Connection();
    OwnX11Connection(const OwnX11Connection &) = delete;
    OwnX11Connection &operator=(const OwnX11Connection &) = delete;

    xcb_connection_t *get() const { return connection_; }

private:
    explicit OwnX11Connection(xcb_connection_t *connection) : connection_(connection) {}
    xcb_connection_t *connection_;
};

} // namespace caromba
