#pragma once

#include "raster/RasterCoverage.h"
#include "raster/Region.h"

#include <QImage>
#include <QRegion>
#include <array>
#include <cstddef>
#include <span>

namespace caromba
{

// The pixels of a window's client area. Drawing goes into the image and records what it
// changed; the window takes the changes after each frame and shows only those parts.
class WindowSurface
{
public:
    // At most this many rectangles cover a frame's changes; see takeChangedRects.
    static constexpr std::size_t MaxRects = 4;

    // A surface of this size, black, in memory of its own.
    void resize(int width, int height);
    // The same over memory of the caller's (32-bit rows bytesPerLine apart), which must
    // outlive the surface's use of it; it is made black.
    void resize(int width, int height, uchar *memory, int bytesPerLine);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QImage &image() { return image_; }
    const QImage &image() const { return image_; }

    // Records a changed area: a rectangle, a region, a disc, or a disc or rectangle less
    // up to MaxMinus discs; only its part on the surface counts.
    static constexpr std::size_t MaxMinus = 2;
    void markChanged(const QRect &rect);
    void markChanged(const Region &area);
    void markChanged(const Disc &disc);
    void markChanged(const Disc &disc, std::span<const Disc> minus);
    void markChanged(const QRect &rect, std::span<const Disc> minus);

    // The changed area since the last take, exactly; the window repaints it.
    QRegion takeChanged();

    // The changed area since the last take, as at most MaxRects rectangles that cover it:
    // the bounding boxes of what was drawn, two joined wherever that adds fewer pixels
    // than they share, or, while there are too many, wherever it adds the fewest.
    std::span<const QRect> takeChangedRects();

    // Where the surface may hold pixels other than black. Window contexts keep it; whoever
    // draws into image() directly must add what it painted.
    RasterCoverage &coverage() { return coverage_; }

private:
    // A changed area in the form it was drawn in, made a region only when one is asked for.
    struct Change {
        Region region;
        Disc disc;
        QRect rect;
        std::array<Disc, MaxMinus> minus;
        std::size_t minusCount = 0;
    };

    // A change of nothing yet, less these discs (the first MaxMinus of them).
    static Change less(std::span<const Disc> minus);
    void reset(int width, int height);
    void forget();
    void record(Change change, const QRect &bounds);
    Region toRegion(const Change &change) const;

    QImage image_;
    bool borrowed_ = false;
    // The areas drawn since the last take; beyond the room here they fold into folded_.
    static constexpr std::size_t KeptChanges = 16;
    std::array<Change, KeptChanges> changed_;
    std::size_t changedCount_ = 0;
    QRegion folded_;
    std::array<QRect, KeptChanges + 1> rects_;
    std::size_t rectCount_ = 0;
    RasterCoverage coverage_;
};

} // namespace caromba
