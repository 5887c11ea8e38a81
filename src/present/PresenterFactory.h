#pragma once

#include "present/Presenter.h"

#include <functional>
#include <memory>

class QWidget;

namespace caromba
{

// Makes the presenter of a window's field of this size, the window's top-left corner at
// origin of the field, with an overlay over its top overlayRows rows where the presenter
// has one.
using PresenterFactory = std::function<std::unique_ptr<Presenter>(QWidget &window, QSize field,
                                                                  QPoint origin, int overlayRows)>;

// The presenter that suits the display: on X11 our own puts of shared memory when the
// window's pixels are 32-bit BGRX, on Wayland our own wl_shm buffers in a window of our own
// when the window is unscaled, else Qt's painting of the window (offscreen, other visuals, scaled
// outputs). CAROMBA_PRESENTER=x11, =wayland or =qt forces one, for tests; where the one forced
// cannot present, Qt's painting stands in, and standard error says so.
std::unique_ptr<Presenter> createPresenter(QWidget &window, QSize field, QPoint origin,
                                           int overlayRows);

// Whether createPresenter's presenters of this window would stand in for it (Presenter::
// standsIn()), which a window must know before it first shows.
bool createdPresenterStandsIn(const QWidget &window);

} // namespace caromba
