#pragma once

#include <signal.h>

namespace caromba
{

// When the X server cuts Qt's connection (xkill or a window manager kills our client, or
// the server goes away), Qt ends the process with exit code 1. For the saver the loss of
// its display is the end of the run, as a stop is: while one of these exists (after the
// QApplication, before it goes), such an end is exit code 0.
class DisplayLossIsAStop
{
public:
    DisplayLossIsAStop();
    ~DisplayLossIsAStop();
    DisplayLossIsAStop(const DisplayLossIsAStop &) = delete;
    DisplayLossIsAStop &operator=(const DisplayLossIsAStop &) = delete;

private:
    struct sigaction pipeAction_ = {}; // as it was before
};

} // namespace caromba
