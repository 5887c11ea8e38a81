#include "engine/SaverWindow.h"

namespace caromba
{

SaverWindow *Scrn = nullptr;

} // namespace caromba
