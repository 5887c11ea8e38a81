/*
 * Picks the way a window's field gets to the screen, from the environment's choice or by trial.
 * X11 is tried first, then Wayland, each giving null when it cannot serve the window, and Qt's
 * painting is the last resort, so a presenter is returned in each case. A forced choice skips the
 * other display system but still falls back to Qt.
 */
#include "present/PresenterFactory.h"

#include "present/QtPresenter.h"
#include "present/WaylandPresenter.h"
#include "present/X11Presenter.h"

#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace caromba
{

namespace
{

enum class Choice { Best, X11, Wayland, Qt };

Choice readForcedChoice()
{
    // getenv() returns null for an unset variable, and a string_view must not be built from null.
    const char *value = std::getenv("CAROMBA_PRESENTER");
    const std::string_view name = value ? value : "";
    if (name == "x11")
        return Choice::X11;
    if (name == "wayland")
        return Choice::Wayland;
    if (name == "qt")
        return Choice::Qt;
    if (!name.empty())
        std::fprintf(stderr,
                     "caromb: CAROMBA_PRESENTER=%s is none of x11, wayland and qt; ignored\n",
                     value);
    return Choice::Best;
}

// Read once: the run asks at each show and each set-up, and says so once.
Choice forcedChoice()
{
    static const Choice choice = readForcedChoice();
    return choice;
}

} // namespace

std::unique_ptr<Presenter> createPresenter(QWidget &window, QSize field, QPoint origin,
                                           int overlayRows)
{
    const Choice choice = forcedChoice();
    if (choice == Choice::Best || choice == Choice::X11) {
        // An X11 window shows the field from its top-left corner.
        if (origin.isNull())
            if (auto x11 = X11Presenter::create(std::uint32_t(window.winId()), field, overlayRows))
                return x11;
        // Also reached when the origin is not (0, 0), where X11 is not even tried.
        if (choice == Choice::X11)
            std::fprintf(stderr, "caromb: CAROMBA_PRESENTER=x11, but X11 cannot show this "
                                 "window's pixels; Qt paints them\n");
    }
    if (choice == Choice::Best || choice == Choice::Wayland) {
        if (auto wayland = WaylandPresenter::create(window, field, origin, overlayRows))
            return wayland;
        if (choice == Choice::Wayland)
            std::fprintf(stderr, "caromb: CAROMBA_PRESENTER=wayland, but Wayland cannot show "
                                 "this window's pixels; Qt paints them\n");
    }
    return std::make_unique<QtPresenter>(window, field, origin);
}

bool createdPresenterStandsIn(const QWidget &window)
{
    // Asks the same test that WaylandPresenter::create() begins with, so the answer needs no
    // presenter; a choice of X11 or Qt never gets to Wayland.
    const Choice choice = forcedChoice();
    return (choice == Choice::Best || choice == Choice::Wayland) &&
           WaylandPresenter::standsInFor(window);
}

} // namespace caromba
