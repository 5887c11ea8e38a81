/*
 * Notices when watched X11 windows are destroyed or unmapped, and runs their callbacks on the
 * event loop. A thread reads the server's events from a separate connection; lost queues the
 * window and posts a request, and StopListener answers it with deliverLosses. The mutex guards the
 * map of watched windows and the queue, which both threads use. WidgetWatch keeps the watch on a
 * widget's current native window.
 */
#include "system/WindowWatch.h"

#include "system/StopSignals.h"
#include "system/XcbReply.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace caromba
{

namespace
{
// Holds one watch at a time: a second would replace the first here, and the end of either clears
// it.
WindowWatch *current = nullptr;

// Keeps the watch on a widget's native window as Qt creates or replaces it.
class WidgetWatch : public QObject
{
public:
    WidgetWatch(WindowWatch &watch, QWidget &widget, std::function<void()> onGone,
                WindowWatch::Loss loss)
        : QObject(&widget), watch_(watch), widget_(widget), onGone_(std::move(onGone)), loss_(loss)
    {
        widget.installEventFilter(this);
        follow();
    }
    ~WidgetWatch() override
    {
        // The widget may outlive the watch, so watch_ is used only while it is still the current
        // one.
        if (window_ && WindowWatch::instance() == &watch_)
            watch_.forget(window_);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            follow();
        return false;
    }

private:
    void follow()
    {
        const auto window = static_cast<std::uint32_t>(widget_.internalWinId());
        // Show and WinIdChange can both bring the same window; watching it again would replace its
        // entry, shown state included.
        if (window == window_)
            return;
        if (window_)
            watch_.forget(window_);
        window_ = window;
        if (!window)
            return;
        // deliverLosses takes callbacks out of the map before it runs them, so forget cannot stop
        // one by then. The callback checks for itself that the widget still lives and still has
        // this window.
        watch_.watch(window, [self = QPointer<WidgetWatch>(this), window] {
            if (self && self->widget_.internalWinId() == window)
                self->onGone_();
        });
        if (loss_ == WindowWatch::Loss::DestroyedOrUnmapped)
            followShowing();
    }

    // Qt says that it shows or hides the window before it asks the server to, so that an
    // unmapping of our own is never taken for another client's.
    void followShowing()
    {
        QWindow *handle = widget_.windowHandle();
        if (!handle)
            return;
        // visibleChanged tells only of later changes, so the present state is set here.
        watch_.setShown(window_, handle->isVisible());
        if (handle == followed_)
            return;
        followed_ = handle;
        connect(handle, &QWindow::visibleChanged, this, [this](bool visible) {
            if (window_)
                watch_.setShown(window_, visible);
        });
    }

    WindowWatch &watch_;
    QWidget &widget_;
    std::function<void()> onGone_;
    WindowWatch::Loss loss_;
    std::uint32_t window_ = 0;
    QPointer<QWindow> followed_;
};
} // namespace

WindowWatch::WindowWatch(std::unique_ptr<OwnX11Connection> connection)
    : connection_(std::move(connection))
{
    // Without the pipe the thread could not be told to stop, so none is started. The pipe does not
    // block, which lets run read it until it is empty.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) == 0)
        thread_ = std::thread([this] { run(); });
    current = this;
}

WindowWatch::~WindowWatch()
{
    current = nullptr;
    if (thread_.joinable()) {
        // The byte wakes the thread from poll. It must be joined before the descriptors it polls
        // are closed.
        const char stop = 'q';
        [[maybe_unused]] const ssize_t written = write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (int fd : wake_)
        if (fd >= 0)
            close(fd);
}

WindowWatch *WindowWatch::instance()
{
    return current;
}

void WindowWatch::watch(std::uint32_t window, std::function<void()> onGone)
{
    {
        // Entered before the events are asked for: a notice may reach the thread at once, and lost
        // ignores a window that is not in the map.
        const std::lock_guard lock(mutex_);
        watched_[window] = Watched{std::move(onGone)};
    }
    xcb_connection_t *c = connection_->get();
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask)));
    // For a window already gone no notice would follow, so the error counts as the loss. The
    // callback still comes through deliverLosses, not from within this call.
    if (error)
        lost(window);
    // The check may have read events into the connection's queue: let the thread look.
    const char look = 'l';
    [[maybe_unused]] const ssize_t written = write(wake_[1], &look, 1);
}

void WindowWatch::watch(QWidget &widget, std::function<void()> onGone, Loss loss)
{
    new WidgetWatch(*this, widget, std::move(onGone), loss); // owned by the widget
}

void WindowWatch::setShown(std::uint32_t window, bool shown)
{
    const std::lock_guard lock(mutex_);
    if (auto found = watched_.find(window); found != watched_.end())
        found->second.shown = shown;
}

// Also false for a window forgotten in the meantime, so that a late notice of it is dropped.
bool WindowWatch::shownNow(std::uint32_t window)
{
    const std::lock_guard lock(mutex_);
    const auto found = watched_.find(window);
    return found != watched_.end() && found->second.shown;
}

// A loss already queued comes to nothing after this, as deliverLosses finds no entry.
void WindowWatch::forget(std::uint32_t window)
{
    const std::lock_guard lock(mutex_);
    watched_.erase(window);
}

void WindowWatch::lost(std::uint32_t window)
{
    {
        const std::lock_guard lock(mutex_);
        if (!watched_.contains(window))
            return;
        losses_.push_back(window);
    }
    // While a StopAtOnce exists, this ends the process, on whichever thread it is called.
    StopRequests::post(StopByWindowLoss);
}

void WindowWatch::deliverLosses()
{
    std::vector<std::function<void()>> callbacks;
    {
        const std::lock_guard lock(mutex_);
        for (std::uint32_t window : losses_) {
            // A window can be queued twice, unmapped and then destroyed. The first erases the
            // entry, so the callback runs once.
            if (auto found = watched_.find(window); found != watched_.end()) {
                callbacks.push_back(std::move(found->second.onGone));
                watched_.erase(found);
            }
        }
        losses_.clear();
    }
    // The mutex is free by now, since a callback may watch or forget windows, which locks it
    // again.
    for (const auto &callback : callbacks)
        callback();
}

void WindowWatch::checkUnmapped(const std::vector<std::uint32_t> &windows)
{
    // A window manager that re-parents a mapped window unmaps and maps it again in one
    // go: asked after the unmapping has come, the server tells whether it lasted.
    xcb_connection_t *c = connection_->get();
    for (std::uint32_t window : windows) {
        const XcbReply<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)};
        const bool unmapped = !attributes || attributes->map_state == XCB_MAP_STATE_UNMAPPED;
        // Asked again after the round trip, because our side may have hidden the window meanwhile.
        if (unmapped && shownNow(window))
            lost(window);
    }
}

void WindowWatch::run()
{
    xcb_connection_t *c = connection_->get();
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (!xcb_connection_has_error(c)) {
        std::vector<std::uint32_t> unmapped;
        while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            // The top bit marks an event sent by another client; without it the types compare
            // alike.
            const int type = event->response_type & 0x7f;
            if (type == XCB_DESTROY_NOTIFY)
                lost(reinterpret_cast<xcb_destroy_notify_event_t *>(event.get())->window);
            if (type == XCB_UNMAP_NOTIFY) {
                const auto window =
                    reinterpret_cast<xcb_unmap_notify_event_t *>(event.get())->window;
                if (shownNow(window))
                    unmapped.push_back(window);
            }
        }
        if (!unmapped.empty()) {
            checkUnmapped(unmapped);
            continue; // the answers may have brought events into the queue
        }
        // Reached only with xcb's queue empty: events already read into it no longer make the
        // socket readable, hence the byte that watch writes.
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        char code = 0;
        while (read(wake_[0], &code, 1) == 1) {
            // Any other byte has done its work by waking the loop, which then looks at the queue
            // again.
            if (code == 'q')
                return;
        }
    }
}

} // namespace caromba
