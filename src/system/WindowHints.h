#pragma once

class QWidget;

namespace caromba
{

// Asks the window manager for a dialog frame: a title bar and a border, with no window
// menu, no buttons and no resizing; the window can only be moved. Qt's window flags cannot
// say this (a title alone gives either a frame with every function or none at all), so the
// Motif hints are written directly. Does nothing off X11 or before the window exists.
void requestDialogFrame(const QWidget &window);

} // namespace caromba
