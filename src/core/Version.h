#pragma once

namespace caromba
{

// "Caromba " and the version: the line that caromb --version and caromb-render --version print.
extern const char *const CarombVersion;

} // namespace caromba
