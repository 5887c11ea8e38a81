/*
 * Turns shots of glyphs into compact records in one growing byte arena: a header, then each inked
 * row's stretch and its coverage. An index by phase and character tells where each record starts.
 */
#include "raster/GlyphMasks.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <iterator>

namespace caromba
{

GlyphMasks::GlyphMasks(std::size_t characters, int phases)
    : characters_(characters), maskAt_(characters * std::size_t(phases))
{
}

GlyphMask GlyphMasks::add(std::size_t character, int phase, const QImage &shot, QPoint origin,
                          bool channels)
{
    const std::size_t start = arena_.size();
    // Room for the header comes first, as its rectangle and byte count are known only after the
    // rows are scanned.
    arena_.resize(start + sizeof(GlyphMaskHeader));
    QRect inked;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        const auto covered = [](QRgb pixel) { return (pixel & RGB_MASK) != 0; };
        const auto *first = std::find_if(row, row + shot.width(), covered);
        if (first == row + shot.width())
            continue;
        const auto *last = std::find_if(std::make_reverse_iterator(row + shot.width()),
                                        std::make_reverse_iterator(first), covered)
                               .base();
        // With the origin at column 2 and ink in columns 3 to 6, x is 1 and length 4, last being
        // one past the ink.
        const GlyphStretch stretch{std::int16_t(int(first - row) - origin.x()),
                                   std::int16_t(y - origin.y()), std::int16_t(last - first)};
        inked |= QRect(stretch.x, stretch.y, stretch.length, 1);
        const auto *const bytes = reinterpret_cast<const uchar *>(&stretch);
        arena_.insert(arena_.end(), bytes, bytes + sizeof stretch);
        for (; first != last; ++first) {
            arena_.push_back(uchar(qRed(*first)));
            if (channels) {
                arena_.push_back(uchar(qGreen(*first)));
                arena_.push_back(uchar(qBlue(*first)));
            }
        }
    }
    // A shot without ink leaves the null rectangle, right one less than left, and 0 bytes.
    const GlyphMaskHeader header{std::int16_t(inked.left()), std::int16_t(inked.top()),
                                 std::int16_t(inked.right()), std::int16_t(inked.bottom()),
                                 std::uint32_t(arena_.size() - start - sizeof(GlyphMaskHeader))};
    // Copied bytewise, since records follow one another at any alignment.
    std::memcpy(arena_.data() + start, &header, sizeof header);
    // One past the start, so that the first record, at 0, differs from one not made.
    maskAt_[indexOf(character, phase)] = start + 1;
    return GlyphMask(arena_.data() + start);
}

} // namespace caromba
