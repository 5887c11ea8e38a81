#pragma once

#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>

class QString;
class QWidget;
struct xcb_connection_t;

namespace caromba
{

// A window of another program that one of ours is drawn into (XScreenSaver's window, a
// preview), reached through X11 itself.
namespace HostWindow
{

// The root window of the default screen.
std::optional<std::uint32_t> rootWindow();

// The size of a window, or none when it does not exist (any more), asked on the given
// connection or Qt's. Qt reports foreign windows as 0x0, so this asks the X server.
std::optional<QSize> sizeOf(std::uint32_t window, xcb_connection_t *connection = nullptr);

// Makes the form a child of the foreign window, covering it from its top-left corner.
void embed(QWidget &form, std::uint32_t window);

// Shows the text in the middle of the foreign window, white on black, where the host's
// user looks; the rest of the window turns black. The notice stays while the widget
// lives. It is small whatever the window's size.
std::unique_ptr<QWidget> showNotice(std::uint32_t window, const QString &text);

} // namespace HostWindow

} // namespace caromba
