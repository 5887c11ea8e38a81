#pragma once

class QWidget;

// Shows a form modally and runs a nested message loop until it is closed or hidden.
void ShowModal(QWidget &form);
