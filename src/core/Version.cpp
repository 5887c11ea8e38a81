/*
 * Joins adjacent string literals at compile time, so CAROMBA_VERSION must expand to one.
 */
#include "core/Version.h"

namespace caromba
{

const char *const CarombVersion = "Caromba " CAROMBA_VERSION;

} // namespace caromba
