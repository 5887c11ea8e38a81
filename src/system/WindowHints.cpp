/*
 * Replaces the Motif hints property of a widget's X11 window with one that allows moving and asks
 * for a border and a title. The window is left alone when there is no connection, no native window
 * yet or no atom.
 */
#include "system/WindowHints.h"

#include "system/X11Connection.h"
#include "system/XcbReply.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <string_view>
#include <xcb/xcb.h>

namespace caromba
{

namespace
{
// The Motif window manager hints, as every X11 window manager reads them.
constexpr std::uint32_t hintFunctions = 1u << 0;
constexpr std::uint32_t hintDecorations = 1u << 1;
constexpr std::uint32_t functionMove = 1u << 2;
constexpr std::uint32_t decorBorder = 1u << 1;
constexpr std::uint32_t decorTitle = 1u << 3;

// The 0 lets the server create a name it does not know, so no atom means that the request itself
// failed.
xcb_atom_t atomNamed(xcb_connection_t *c, std::string_view name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
} // namespace

void requestDialogFrame(const QWidget &window)
{
    xcb_connection_t *c = X11Connection();
    // winId would create a missing native window, so this is tested before it is called.
    if (!c || !window.testAttribute(Qt::WA_WState_Created))
        return;
    const xcb_atom_t motifHints = atomNamed(c, "_MOTIF_WM_HINTS");
    if (motifHints == XCB_ATOM_NONE)
        return;
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> hints{hintFunctions | hintDecorations, functionMove,
                                             decorBorder | decorTitle, 0, 0};
    // The property's type is the same atom as its name; the length counts 32-bit items, not bytes.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        motifHints, motifHints, 32, hints.size(), hints.data());
    xcb_flush(c);
}

} // namespace caromba
