#pragma once

#include "system/X11Connection.h"

#include <memory>
#include <optional>
#include <string>

namespace caromba
{

// Which of Qt's platforms a run shows its windows on, settled before Qt starts: Qt aborts
// when the platform it is given cannot start, and a run that can show nothing must say so.
// A Wayland session runs on Qt's Wayland platform, also where an X server answers beside
// it; a run into a host's window needs X11. QT_QPA_PLATFORM, when set, is the user's own
// choice and stands.
struct DisplayChoice {
    // The platform to ask Qt for; empty when the user's own choice stands.
    std::string platform;
    // The connection to the X server when the run is on X11, for the window watch.
    std::unique_ptr<OwnX11Connection> x11;
    // Why no window can be shown, when none can: a line for standard error.
    std::optional<std::string> missing;

    static DisplayChoice choose(bool needsX11);
};

} // namespace caromba
