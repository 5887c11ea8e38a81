#pragma once

#include "present/Presenter.h"

#include <QAbstractNativeEventFilter>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct xcb_connection_t;

namespace caromba
{

class OwnX11Connection;

// Shows pixels of ours in an X window without any painting of Qt's: the pixels (32-bit
// BGRX rows) live in a MIT-SHM segment that the X server reads, a frame puts only the
// rectangles it changed, and exposed parts of the window are put again from the same
// pixels, so the screen exists once in memory. Without MIT-SHM (a remote display) the
// same rectangles go by plain put-image from ordinary memory.
//
// The pixels are shown in a child window of ours that covers the parent and lies below
// the parent's other children, so that native child widgets stay on top.
//
// Rows below the window's own hold an overlay of the window's top rows: where overlay
// rectangles are set (panels over the frames), the window shows the overlay's pixels and
// the puts of the frames leave those places alone, as a window leaves its children alone.
//
// The puts and the request that tells they are read go on a connection of our own to the
// same server: on Qt's connection each reply would wake Qt's reader thread every frame.
// The server keeps the order of requests per connection only, which is why every put,
// also of exposed parts, goes on that one connection.
class X11Presenter : public Presenter, public QAbstractNativeEventFilter
{
public:
    // A presenter over the X window parent, or none when the application does not run on
    // X11 or the window's pixels are not 32-bit BGRX; with an overlay of the top
    // overlayRows rows.
    static std::unique_ptr<X11Presenter> create(std::uint32_t parent, QSize size,
                                                int overlayRows = 0);

    ~X11Presenter() override;

    Pixels field() override { return {pixels_, size_, bytesPerLine()}; }
    Pixels overlay() override;
    void setOverlays(std::span<const QRect> rects) override;
    void present(std::span<const QRect> fieldRects, std::span<const QRect> overlayRects) override;
    void expose(const QRect &area) override;
    // Each present ends with a request whose reply tells that the server has read every
    // pixel that the puts sent; by the next frame it has normally come, so this seldom
    // waits, and no event wakes us for it.
    void waitUntilWritable() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    X11Presenter(xcb_connection_t *connection, std::uint32_t parent, QSize size, int overlayRows,
                 std::uint8_t depth);
    void connectOwn();
    void attachSharedMemory();
    // Puts rect of the window from the pixels, or from the overlay's.
    void put(const QRect &rect, bool overlay);
    int bytesPerLine() const { return size_.width() * 4; }
    // The rows of pixels held, the window's and the overlay's, and their bytes.
    int rows() const { return size_.height() + overlayRows_; }
    std::size_t bytes() const { return std::size_t(bytesPerLine()) * std::size_t(rows()); }
    // The band of the window that the overlay mirrors.
    QRect overlayBand() const { return QRect(0, 0, size_.width(), overlayRows_); }
    static void clip(xcb_connection_t *c, std::uint32_t gc, const QRegion &region);

    xcb_connection_t *connection_; // Qt's: the window and its events
    std::unique_ptr<OwnX11Connection> own_;
    xcb_connection_t *puts_; // the puts' and their replies': our own, else Qt's
    QSize size_;
    int overlayRows_;
    std::uint8_t depth_;
    std::uint32_t window_ = 0;
    std::uint32_t gc_ = 0;        // the frames': clipped out of the overlays
    std::uint32_t overlayGc_ = 0; // the overlay's: clipped to them
    std::vector<QRect> overlays_;
    std::uint32_t segment_ = 0; // the MIT-SHM segment's id on the server, 0 without one
    std::uint8_t *pixels_ = nullptr;
    std::vector<std::uint8_t> heap_;
    std::vector<std::uint8_t> rows_; // one plain put's rows, without MIT-SHM
    std::size_t maxRequestBytes_ = 0;
    std::optional<unsigned int> reading_; // the sequence of the request that tells, if any
    // Until its first exposure the window shows nothing, and that exposure puts all it
    // shows: puts before it would only send the screen twice.
    bool exposed_ = false;
};

} // namespace caromba
