#include "raster/GlyphLine.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

namespace caromba
{

bool GlyphLine::takes(const QImage &target)
{
    return target.format() == QImage::Format_RGB32 && target.devicePixelRatio() == 1;
}

void GlyphLine::draw(const ValueGlyphs &glyphs, const GlyphInk &ink, QImage &target,
                     const QRect &box, QPointF textTopLeft, QStringView text, bool onlyChanged,
                     QRect &changed)
{
    changed = QRect();
    // The box within the target, reckoned wide so that no place overflows.
    const qint64 left = std::max<qint64>(box.x(), 0);
    const qint64 top = std::max<qint64>(box.y(), 0);
    const qint64 right = std::min<qint64>(qint64(box.x()) + box.width(), target.width());
    const qint64 bottom = std::min<qint64>(qint64(box.y()) + box.height(), target.height());
    if (left >= right || top >= bottom) {
        forget();
        return;
    }
    QRect clip(QPoint(int(left), int(top)), QPoint(int(right - 1), int(bottom - 1)));
    // The box lies at least partly in the target, so its places are small.
    const int lineTop = int(textTopLeft.y());
    std::array<PlacedGlyph, LongestValueLine> line;
    const std::size_t length = std::size_t(text.size());
    glyphs.place(textTopLeft.x(), text, line.data());
    if (onlyChanged && bits_ == target.constBits() && bytesPerLine_ == target.bytesPerLine() &&
        box_ == box && pen_ == ink.givenPen && background_ == ink.givenBackground &&
        top_ == lineTop) {
        // Where the characters that differ from the last drawing, or stand elsewhere, inked
        // then and ink now is all that changes: drawn again with every glyph that reaches
        // into it. Fewer rows and columns written are fewer lines taken back from the X
        // server, which read them for the last frame.
        int inkLeft = std::numeric_limits<int>::max();
        int inkRight = std::numeric_limits<int>::min();
        int inkTop = std::numeric_limits<int>::max();
        int inkBottom = std::numeric_limits<int>::min();
        const auto inked = [&](const PlacedGlyph &placed) {
            if (placed.left > placed.right)
                return;
            inkLeft = std::min(inkLeft, placed.left);
            inkRight = std::max(inkRight, placed.right);
            inkTop = std::min(inkTop, placed.top);
            inkBottom = std::max(inkBottom, placed.bottom);
        };
        for (std::size_t i = 0; i < std::max(length, length_); ++i) {
            const bool was = i < length_;
            const bool is = i < length;
            if (was && is && line_[i].sameAs(line[i])) {
                line[i] = line_[i]; // its ink is known
                continue;
            }
            if (was)
                inked(line_[i]);
            if (is) {
                glyphs.findInk(line[i]);
                inked(line[i]);
            }
        }
        if (inkLeft > inkRight)
            clip = QRect();
        else
            clip = clip.intersected(
                QRect(QPoint(inkLeft, lineTop + inkTop), QPoint(inkRight, lineTop + inkBottom)));
    } else {
        glyphs.findInk(std::span(line.data(), length));
    }
    if (!clip.isEmpty()) {
        const PixelRows rows(target);
        // One row pixel by pixel, the others copied from it in wide moves.
        QRgb *const first = rows.at(clip.left(), clip.top());
        std::fill_n(first, clip.width(), ink.background);
        for (int y = clip.top() + 1; y <= clip.bottom(); ++y)
            std::memcpy(rows.at(clip.left(), y), first, std::size_t(clip.width()) * sizeof(QRgb));
        glyphs.compose(rows, clip, lineTop, std::span(line.data(), length), ink);
    }
    changed = clip;
    bits_ = target.constBits();
    bytesPerLine_ = target.bytesPerLine();
    box_ = box;
    pen_ = ink.givenPen;
    background_ = ink.givenBackground;
    top_ = lineTop;
    std::copy_n(line.begin(), length, line_.begin());
    length_ = length;
}

} // namespace caromba
