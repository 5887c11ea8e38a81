#include "system/WindowWatch.h"

#include "system/StopSignals.h"
#include "system/XcbReply.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace caromba
{

namespace
{
WindowWatch *current = nullptr;

// Keeps the watch on a widget's native window as Qt creates or replaces it.
class WidgetWatch : public QObject
{
public:
    WidgetWatch(WindowWatch &watch, QWidget &widget, std::function<void()> onGone)
        : QObject(&widget), watch_(watch), widget_(widget), onGone_(std::move(onGone))
    {
        widget.installEventFilter(this);
        follow();
    }
    ~WidgetWatch() override
    {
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
        if (window == window_)
            return;
        if (window_)
            watch_.forget(window_);
        window_ = window;
        if (!window)
            return;
        watch_.watch(window, [self = QPointer<WidgetWatch>(this), window] {
            if (self && self->widget_.internalWinId() == window)
                self->onGone_();
        });
    }

    WindowWatch &watch_;
    QWidget &widget_;
    std::function<void()> onGone_;
    std::uint32_t window_ = 0;
};
} // namespace

WindowWatch::WindowWatch(std::unique_ptr<OwnX11Connection> connection)
    : connection_(std::move(connection))
{
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) == 0)
        thread_ = std::thread([this] { run(); });
    current = this;
}

WindowWatch::~WindowWatch()
{
    current = nullptr;
    if (thread_.joinable()) {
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
        const std::lock_guard lock(mutex_);
        watched_[window] = std::move(onGone);
    }
    xcb_connection_t *c = connection_->get();
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask)));
    if (error)
        lost(window);
    // The check may have read events into the connection's queue: let the thread look.
    const char look = 'l';
    [[maybe_unused]] const ssize_t written = write(wake_[1], &look, 1);
}

void WindowWatch::watch(QWidget &widget, std::function<void()> onGone)
{
    new WidgetWatch(*this, widget, std::move(onGone)); // owned by the widget
}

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
    StopRequests::post(StopByWindowLoss);
}

void WindowWatch::deliverLosses()
{
    std::vector<std::function<void()>> callbacks;
    {
        const std::lock_guard lock(mutex_);
        for (std::uint32_t window : losses_) {
            if (auto found = watched_.find(window); found != watched_.end()) {
                callbacks.push_back(std::move(found->second));
                watched_.erase(found);
            }
        }
        losses_.clear();
    }
    for (const auto &callback : callbacks)
        callback();
}

void WindowWatch::run()
{
    xcb_connection_t *c = connection_->get();
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (!xcb_connection_has_error(c)) {
        while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
            if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY)
                lost(reinterpret_cast<xcb_destroy_notify_event_t *>(event.get())->window);
        }
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        char code = 0;
        while (read(wake_[0], &code, 1) == 1) {
            if (code == 'q')
                return;
        }
    }
}

} // namespace caromba
