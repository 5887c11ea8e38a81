#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <span>

namespace caromba
{

// How the saver window's frames reach the screen.
//
// The field is one image of 32-bit BGRX pixels (QImage::Format_RGB32) in the field's own
// coordinates: one pixel per device pixel, (0, 0) at its top-left corner, however many
// outputs show parts of it. The presenter holds that memory and the window draws into it,
// so that a presenter whose display server reads the memory itself shows it without a copy
// (X11 MIT-SHM), and one whose server holds each buffer until it releases it copies the
// changed rectangles into a free buffer of its own (Wayland wl_shm).
//
// A frame: waitUntilWritable() returns once the display has read what the last present()
// sent, so that the pixels may change; the frame draws; present() is handed the rectangles
// it changed. expose() shows an area again from the pixels as they are, when the display
// lost it (a window that covered it went away).
//
// The overlay is a second image over the field's top rows, holding the window's child
// widgets (the progress panels) as they look: where setOverlays() says, it shows instead
// of the field, as a window's children show over it, and the frames' presents leave those
// places alone. A presenter that shows the window through Qt's painting has no overlay:
// Qt paints the children itself.
class Presenter
{
public:
    // Memory of a presenter's: rows of 32-bit BGRX pixels, bytesPerLine bytes apart.
    struct Pixels {
        uchar *bits = nullptr;
        QSize size;
        int bytesPerLine = 0;
    };

    Presenter() = default;
    Presenter(const Presenter &) = delete;
    Presenter &operator=(const Presenter &) = delete;
    virtual ~Presenter() = default;

    // The field's pixels, which the frames draw into.
    virtual Pixels field() = 0;
    // The overlay's pixels, pixel (x, y) of the field at (x, y) in them; no bits when the
    // presenter has no overlay.
    virtual Pixels overlay() = 0;

    // Where the overlay shows from now on, rectangles of the field; nothing is shown again
    // by this alone.
    virtual void setOverlays(std::span<const QRect> rects) = 0;

    // Shows these changed rectangles of the field, and these of the overlay (only where
    // the overlay shows).
    virtual void present(std::span<const QRect> fieldRects,
                         std::span<const QRect> overlayRects = {}) = 0;

    // Shows this area of the field again, the overlay where it shows.
    virtual void expose(const QRect &area) = 0;

    // Returns once the pixels, the field's and the overlay's, may be written again.
    virtual void waitUntilWritable() = 0;

    // Whether the presenter shows the field in a window of its own, which stands in for
    // the widget's: the widget must then not show on screen.
    virtual bool standsIn() const { return false; }
};

} // namespace caromba
