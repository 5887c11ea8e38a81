#pragma once

class QWidget;

namespace caromba
{

// Shows a form modally and runs a nested message loop until it is closed or hidden.
void ShowModal(QWidget &form);

} // namespace caromba
