#pragma once

namespace caromba
{

// The program: refuses to run beside another copy, tells a configuration run from a
// saver run by the first parameter, creates the one main window and runs it. Returns the
// process's exit code: 0 for every run of the saver's own and for a second copy that
// refuses to run; 2 for an option that cannot be read; 1 when no window can be shown
// (no display, no platform for it, a host's window missing or not on X11).
int carombMain(int argc, char **argv);

} // namespace caromba
