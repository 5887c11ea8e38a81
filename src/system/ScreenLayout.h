#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>
#include <vector>

class QScreen;

namespace caromba
{

// The monitors a saver run covers and the one field that spans them: the field is the
// bounding box of all monitors, and each shows its own part of it, so that the balls
// travel from one to the next.
namespace ScreenLayout
{

// Each monitor's rectangle in the field, in device pixels, the first the primary one.
struct Monitor {
    QScreen *screen;
    QRect field;
};
std::vector<Monitor> monitors();

// The bounding box of all monitors in device pixels (on X11 the X screen), or 640x480
// with none.
QSize fieldSize();

// Where the primary monitor shows the field, in device pixels: the panels stay on it.
QRect primaryArea();

// Whether windows come to full screen through the window system's own state (Wayland,
// where a client cannot place its windows) rather than by being placed over it.
bool fullScreenByState();

} // namespace ScreenLayout

// Calls back once, from the event loop, after monitors were added, removed, moved or
// resized; a burst of changes is one call.
class ScreenChangeWatch : public QObject
{
public:
    explicit ScreenChangeWatch(std::function<void()> onChanged);

private:
    void follow(QScreen *screen);

    std::function<void()> onChanged_;
    QTimer settle_;
};

} // namespace caromba
