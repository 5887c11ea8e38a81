#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSize>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace caromba
{

// A window of another program that one of ours is drawn into (XScreenSaver's window, a
// preview), reached through X11 itself.
namespace HostWindow
{

// The root window of the default screen.
std::optional<std::uint32_t> RootWindow();

// The size of a window, or none when it does not exist (any more). Qt reports foreign
// windows as 0x0, so this asks the X server.
std::optional<QSize> SizeOf(std::uint32_t window);

// Makes the form a child of the foreign window, covering it from its top-left corner.
void Embed(QWidget &form, std::uint32_t window);

} // namespace HostWindow

// Calls back once when the watched window has gone away, and with the new size each time
// it changes size: at once from the X server's notice, or at the latest from a poll.
class HostWindowWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    HostWindowWatch(std::uint32_t window, std::function<void()> onGone,
                    std::function<void(QSize)> onResized = {});
    ~HostWindowWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void sizeIs(QSize size);
    void gone();

    std::uint32_t window_;
    std::function<void()> onGone_;
    std::function<void(QSize)> onResized_;
    std::optional<QSize> size_;
    QTimer timer_;
};

} // namespace caromba
