#include "system/DisplayLoss.h"

#include "system/X11Connection.h"

#include <cstdio>
#include <cstdlib>
#include <signal.h>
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
    // A write to a connection the server has cut must fail, so that the loss is seen as
    // above, and not end the process by SIGPIPE before that.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &pipeAction_);
}

DisplayLossIsAStop::~DisplayLossIsAStop()
{
    qtConnection = nullptr;
    sigaction(SIGPIPE, &pipeAction_, nullptr);
}

} // namespace caromba
