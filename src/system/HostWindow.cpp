/*
 * Asks the X server about windows of other programs and places Qt widgets inside them. Without an
 * X11 connection the queries give no value. showNotice joins the parts: it measures the window,
 * blackens it unless it is the root, fits a label to it and has embed re-parent the label before
 * centring it.
 */
#include "system/HostWindow.h"

#include "system/X11Connection.h"
#include "system/XcbReply.h"

#include <QLabel>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <xcb/xcb.h>

namespace caromba
{

namespace HostWindow
{

std::optional<std::uint32_t> rootWindow()
{
    xcb_connection_t *c = X11Connection();
    if (!c)
        return std::nullopt;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (!screens.rem)
        return std::nullopt;
    return screens.data->root;
}

std::optional<QSize> sizeOf(std::uint32_t window, xcb_connection_t *connection)
{
    xcb_connection_t *c = connection ? connection : X11Connection();
    if (!c)
        return std::nullopt;
    xcb_generic_error_t *error = nullptr;
    const XcbReply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error));
    const XcbReply<xcb_generic_error_t> failure(error); // the missing reply says enough
    if (!reply)
        return std::nullopt;
    return QSize(reply->width, reply->height);
}

void embed(QWidget &form, std::uint32_t window)
{
    form.setAttribute(Qt::WA_NativeWindow);
    form.winId(); // creates the native window, so that it has a handle to re-parent
    QWindow *host = QWindow::fromWinId(static_cast<WId>(window));
    host->setParent(nullptr);
    // The wrapper has no parent to delete it, so the end of the form schedules its deletion.
    QObject::connect(&form, &QObject::destroyed, host, &QObject::deleteLater);
    form.windowHandle()->setParent(host);
    form.move(0, 0);
}

std::unique_ptr<QWidget> showNotice(std::uint32_t window, const QString &text)
{
    // A window that no longer exists ends the call here, with a null notice.
    const std::optional<QSize> size = sizeOf(window);
    if (!size)
        return nullptr;
    // The server paints the window black on every exposure, at no cost of ours whatever
    // its size; the root window keeps the desktop's own background.
    if (xcb_connection_t *c = X11Connection(); c && window != rootWindow()) {
        const std::uint32_t black = xcb_setup_roots_iterator(xcb_get_setup(c)).data->black_pixel;
        xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXEL, &black);
        // A new background pixel alone repaints nothing. Width and height 0 reach to the window's
        // far edges, so this clears all of it.
        xcb_clear_area(c, 0, window, 0, 0, 0, 0);
        xcb_flush(c);
    }
    constexpr int margin = 12, widest = 640;
    auto notice = std::make_unique<QLabel>(text);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    notice->setFont(font);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    notice->setMargin(margin);
    notice->setAutoFillBackground(true);
    QPalette palette = notice->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    notice->setPalette(palette);
    // The width comes first because the wrapped text's height depends on it: a window 1920 wide
    // gives a label of 640, one 152 wide gives 152. Neither side falls below 1.
    const int width = std::max(1, std::min(widest, size->width()));
    const int height = std::max(1, std::min(notice->heightForWidth(width), size->height()));
    notice->resize(width, height);
    embed(*notice, window);
    // embed has put the label at the corner, and positions now count from the host's: 1920 and 640
    // give x = 640.
    notice->move((size->width() - width) / 2, (size->height() - height) / 2);
    notice->show();
    notice->raise();
    return notice;
}

} // namespace HostWindow

} // namespace caromba
