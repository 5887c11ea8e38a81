#pragma once

namespace caromba
{

// The program: refuses to run beside another copy, tells a configuration run from a
// saver run by the first parameter, creates the one main window and runs it. Always 0.
int CarombMain(int argc, char **argv);

} // namespace caromba
