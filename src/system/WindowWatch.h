#pragma once

#include "system/X11Connection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QWidget;

namespace caromba
{

// Tells when windows go away (another client destroys them, a host closes its window),
// also while the event loop is busy with a long set-up: a thread waits on a connection
// of its own for their destruction and makes a stop request (StopByWindowLoss); the
// event loop then calls deliverLosses, which runs the callbacks of the lost windows.
class WindowWatch
{
public:
    explicit WindowWatch(std::unique_ptr<OwnX11Connection> connection);
    ~WindowWatch();
    WindowWatch(const WindowWatch &) = delete;
    WindowWatch &operator=(const WindowWatch &) = delete;

    // The one watch of the process while it exists, or null.
    static WindowWatch *instance();

    // Calls onGone on the event loop once the window has gone, at once when it is gone
    // already. A window watched again gets the new callback.
    void watch(std::uint32_t window, std::function<void()> onGone);
    void forget(std::uint32_t window);

    // The same for the native window of one of our widgets, for as long as the widget
    // lives, whichever native window it has at the time: one that Qt itself replaces or
    // destroys is no loss.
    void watch(QWidget &widget, std::function<void()> onGone);

    // Runs the callbacks of the windows lost since the last call; on the event loop.
    void deliverLosses();

private:
    void run();
    void lost(std::uint32_t window);

    std::unique_ptr<OwnX11Connection> connection_;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::map<std::uint32_t, std::function<void()>> watched_;
    std::vector<std::uint32_t> losses_;
    std::thread thread_;
};

} // namespace caromba
