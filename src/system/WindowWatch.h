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
    // What counts as one of our widgets' windows gone: its destruction, or also its
    // unmapping by another client while we show it, which leaves a window nobody sees. A
    // window that a window manager re-parents, and so maps again at once, is not gone.
    enum class Loss { Destroyed, DestroyedOrUnmapped };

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
    void watch(QWidget &widget, std::function<void()> onGone, Loss loss = Loss::Destroyed);

    // Whether we show a watched window now: from the first call on, its unmapping while
    // shown is a loss too. Call it before the window is mapped or unmapped.
    void setShown(std::uint32_t window, bool shown);

    // Runs the callbacks of the windows lost since the last call; on the event loop.
    void deliverLosses();

private:
    struct Watched {
        std::function<void()> onGone;
        // As setShown last told, false before its first call: an unmapping is a loss only
        // while this holds.
        bool shown = false;
    };

    void run();
    void lost(std::uint32_t window);
    bool shownNow(std::uint32_t window);
    // Each of these windows that is still unmapped, though we show it, is lost.
    void checkUnmapped(const std::vector<std::uint32_t> &windows);

    std::unique_ptr<OwnX11Connection> connection_;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::map<std::uint32_t, Watched> watched_;
    std::vector<std::uint32_t> losses_;
    std::thread thread_;
};

} // namespace caromba
