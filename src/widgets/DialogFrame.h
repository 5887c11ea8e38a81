#pragma once

#include <QSize>

class QDialog;

namespace caromba
{

// Makes a form a fixed-size dialog: a dialog frame with a title bar and no window menu, no
// buttons and no resizing, its client area of the given size centred on the screen.
void makeDialogFrame(QDialog &dialog, QSize clientSize);

} // namespace caromba
