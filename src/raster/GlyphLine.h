#pragma once

#include "raster/ValueGlyphs.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QStringView>
#include <array>
#include <cstddef>

class QImage;

namespace caromba
{

// A box of plain background with a line of value characters in it, composed straight
// into pixel memory, which remembers what it left there: drawn again into the same
// memory at the same place, only the characters that differ from the last drawing are
// written.
class GlyphLine
{
public:
    // Whether lines can be composed into target: RGB32 pixels, not scaled.
    static bool takes(const QImage &target);

    // Fills box (which may reach outside target) with the ink's background and composes
    // text, which glyphs measure and which is at most LongestValueLine long, with its
    // line's top-left at textTopLeft. With onlyChanged, where target still holds what this
    // last drew there, only the characters that changed or moved are drawn again, with
    // every glyph that reaches into them. changed gets the rectangle written, empty when
    // nothing differs.
    void draw(const ValueGlyphs &glyphs, const GlyphInk &ink, QImage &target, const QRect &box,
              QPointF textTopLeft, QStringView text, bool onlyChanged, QRect &changed);

    // What this drew is no longer known to be there.
    void forget() { bits_ = nullptr; }

private:
    const uchar *bits_ = nullptr; // none when unknown
    qsizetype bytesPerLine_ = 0;
    QRect box_;
    QRgba64 pen_{};
    QRgba64 background_{};
    int top_ = 0; // of the line
    std::array<PlacedGlyph, LongestValueLine> line_{};
    std::size_t length_ = 0;
};

} // namespace caromba
