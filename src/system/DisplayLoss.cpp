#include "system/DisplayLoss.h"

#include "system/X11Connection.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <xcb/xcb.h>

namespace caromba
{

namespace
{
xcb_connection_t *qtConnection = nullptr;

extern "C" void endCleanlyIfDisplayLost()
{
    if (qtConnection && xcb_connection_has_error(qtConnection)) {
        std::fflush(nullptr);
        _exit(0);
    }
}
} // namespace

DisplayLossIsAStop::DisplayLossIsAStop()
{
    static const bool registered = std::atexit(endCleanlyIfDisplayLost) == 0;
    if (registered)
        qtConnection = X11Connection();
}

DisplayLossIsAStop::~DisplayLossIsAStop()
{
    qtConnection = nullptr;
}

} // namespace caromba
