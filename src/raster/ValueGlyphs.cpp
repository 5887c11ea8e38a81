/*
 * Draws short runs of numeric characters either through Qt or by blending cached coverage masks
 * straight into pixel memory. The constructor decides which characters a font supports, and every
 * later step relies on text having passed measure. For the mask route a caller gets an ink, places
 * the line, lets findInk fill in the inked columns and rows, and then composes. Masks, inks and
 * the subpixel flag are filled in by const methods on first need and kept with the object. Qt's
 * own drawing serves as the source of the masks and as the reference that an ink must match.
 */
#include "raster/ValueGlyphs.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace caromba
{

namespace
{
// Room around a glyph or a line for antialiased edges.
constexpr int room = 4;
} // namespace

// Holds the shared objects only through weak pointers, so one lives as long as some caller keeps
// it and is rebuilt when asked for after that.
std::shared_ptr<const ValueGlyphs> ValueGlyphs::of(const QFont &font, WidgetPainting painting)
{
    struct Shared {
        QFont font;
        WidgetPainting painting;
        std::weak_ptr<const ValueGlyphs> glyphs;
    };
    static std::vector<Shared> shared;
    for (const Shared &entry : shared)
        if (entry.font == font && entry.painting == painting)
            if (std::shared_ptr<const ValueGlyphs> glyphs = entry.glyphs.lock())
                return glyphs;
    // Reached only when no live entry matches. Dropping the expired ones here keeps the list from
    // growing with fonts no longer in use, and removes a dead entry for this same font before its
    // successor is added.
    std::erase_if(shared, [](const Shared &entry) { return entry.glyphs.expired(); });
    auto glyphs = std::make_shared<const ValueGlyphs>(font, painting);
    shared.push_back({font, painting, glyphs});
    return glyphs;
}

// An invalid raw font leaves every character unknown, so measure refuses any text that is not
// empty.
ValueGlyphs::ValueGlyphs(const QFont &shown, WidgetPainting painting)
    : painting_(painting), font_(QRawFont::fromFont(shown))
{
    const QFontMetricsF metrics(shown);
    ascent_ = metrics.ascent();
    if (!font_.isValid())
        return;
    for (std::size_t slot = 0; slot < ValueCharacters.size(); ++slot) {
        const char c = ValueCharacters[slot];
        const QList<quint32> index = font_.glyphIndexesForString(QString(QLatin1Char(c)));
        // Glyph index 0 is a font's missing-glyph box, so such a character stays unknown and text
        // holding it is refused.
        if (index.size() != 1 || index.front() == 0)
            continue;
        index_[std::size_t(c)] = index.front();
        advance_[std::size_t(c)] = metrics.horizontalAdvance(QLatin1Char(c));
        known_[std::size_t(c)] = true;
        // The slot is the character's position in ValueCharacters, 0 for '0' up to 13 for ','; it
        // numbers the masks compactly where the character code would leave gaps.
        slot_[std::size_t(c)] = std::uint8_t(slot);
    }
    // Side by side the characters must take exactly their own advances, as without kerning.
    for (const char a : ValueCharacters)
        for (const char b : ValueCharacters) {
            if (!known_[std::size_t(a)] || !known_[std::size_t(b)])
                continue;
            const QString pair = QString(QLatin1Char(a)) + QLatin1Char(b);
            if (metrics.horizontalAdvance(pair) !=
                advance_[std::size_t(a)] + advance_[std::size_t(b)]) {
                // A single kerned pair rules out the whole font, because layOut only ever sums
                // single advances.
                known_.fill(false);
                return;
            }
        }
}

// The result of layOut is not looked at, so text must have passed measure; an unknown character
// would end the run early. Positions lie on the baseline, hence the shift down by the ascent.
void ValueGlyphs::drawRun(QPainter &painter, QPointF topLeft, QStringView text,
                          QList<quint32> &indexes, QList<QPointF> &positions) const
{
    indexes.clear();
    positions.clear();
    qreal width = 0;
    layOut(text, width, [&](char16_t c, qreal x) {
        indexes.append(index_[c]);
        positions.append(QPointF(x, 0));
    });
    QGlyphRun run;
    run.setRawFont(font_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(topLeft + QPointF(0, ascent_), run);
}

QString ValueGlyphs::probe() const
{
    QString line;
    for (const char c : ValueCharacters)
        if (known_[std::size_t(c)])
            line += QLatin1Char(c);
    return line;
}

// The margin of room on each side keeps edges that spill past the advances inside the image: a
// width of 97.3 gives 98 + 8 = 106 columns.
QImage ValueGlyphs::drawLine(QStringView line, QRgb pen, QRgb background) const
{
    qreal width = 0;
    measure(line, width);
    QImage shot(int(std::ceil(width)) + 2 * room,
                int(std::ceil(ascent_ + font_.descent())) + 2 * room, QImage::Format_RGB32);
    painting_(shot, [&](QPainter &painter) {
        painter.fillRect(shot.rect(), QColor::fromRgb(background));
        painter.setPen(QColor::fromRgb(pen));
        QList<quint32> indexes;
        QList<QPointF> positions;
        drawRun(painter, QPointF(room, room), line, indexes, positions);
    });
    return shot;
}

// White on black makes a pixel's colour its coverage, so a grey glyph gives three equal channels
// and any difference reveals subpixel drawing. It draws through drawRun, which needs no masks, so
// makeMask can call it without recursion.
bool ValueGlyphs::subpixelGlyphs() const
{
    if (!subpixel_) {
        const QImage shot = drawLine(probe(), qRgb(255, 255, 255), qRgb(0, 0, 0));
        subpixel_ = false;
        for (int y = 0; y < shot.height() && !*subpixel_; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
            subpixel_ = std::any_of(row, row + shot.width(), [](QRgb pixel) {
                return qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel);
            });
        }
    }
    return *subpixel_;
}

// Draws one glyph with its pen phase/64 px right of a whole column and stores the result with that
// column and the line's top as its origin.
GlyphMask ValueGlyphs::makeMask(char16_t c, int phase) const
{
    // White on black, each pixel of the glyph shows its coverage.
    constexpr int largest = 1024;
    const QRectF box = font_.boundingRect(index_[c]);
    // Ink left of the pen widens this side: a box starting at -0.4 gives 4 + 1 = 5. The clamp
    // bounds the image whatever box the font reports.
    const int left = room + std::clamp(int(std::ceil(-box.left())), 0, largest);
    const int top = room + std::clamp(int(std::ceil(-(ascent_ + box.top()))), 0, largest);
    // The extra column takes up the phase, which moves the glyph right by up to 63/64 px.
    const int right = std::clamp(int(std::ceil(box.right())), 0, largest) + 1 + room;
    const int bottom = std::clamp(int(std::ceil(ascent_ + box.bottom())), 0, largest) + room;
    QImage shot(left + right, top + bottom, QImage::Format_RGB32);
    painting_(shot, [&](QPainter &painter) {
        painter.fillRect(shot.rect(), Qt::black);
        painter.setPen(Qt::white);
        QList<quint32> indexes;
        QList<QPointF> positions;
        drawRun(painter, QPointF(left + qreal(phase) / phases, top), QStringView(&c, 1), indexes,
                positions);
    });
    const bool channels = subpixelGlyphs();
    return masks_.add(slot_[c], phase, shot, QPoint(left, top), channels);
}

// Refused pairs are remembered too, so the trial drawing runs once for each pair. Adding to the
// end of a deque leaves its elements where they are, which keeps pointers handed out earlier
// valid.
const GlyphInk *ValueGlyphs::ink(QRgba64 pen, QRgba64 background) const
{
    for (const Ink &made : inks_)
        if (made.ink.givenPen == pen && made.ink.givenBackground == background)
            return made.exact ? &made.ink : nullptr;
    Ink &made = inks_.emplace_back(Ink{GlyphInk(pen, background), false});
    if (!made.ink.fitsPixels())
        return nullptr;
    // Every value character side by side, drawn by Qt and composed here, must agree.
    const QString line = probe();
    const QImage drawn = drawLine(line, made.ink.pen, made.ink.background);
    QImage composed(drawn.size(), QImage::Format_RGB32);
    composed.fill(made.ink.background);
    std::array<PlacedGlyph, LongestValueLine> placed;
    place(room, line, placed.data());
    const std::span probed(placed.data(), std::size_t(line.size()));
    findInk(probed);
    compose(PixelRows(composed), composed.rect(), room, probed, made.ink);
    made.exact = drawn == composed;
    return made.exact ? &made.ink : nullptr;
}

void ValueGlyphs::place(qreal left, QStringView text, PlacedGlyph *line) const
{
    qreal width = 0;
    // With left 4 and x 7.3 the pen is 11.3 * 64 = 723.2, rounded to 723, which glyph splits into
    // pixel 11 and phase 19. Left 0 and right -1 mean no ink, so composeAs skips the character
    // until findInk has run.
    layOut(text, width, [&](char16_t c, qreal x) {
        // The pen position as Qt's fixed point takes it.
        *line++ = {c, qRound64((left + x) * phases), 0, -1, 0, -1};
    });
}

void ValueGlyphs::compose(const PixelRows &target, const QRect &clip, int top,
                          std::span<const PlacedGlyph> line, const GlyphInk &ink) const
{
    // The same flag chose the coverage layout when makeMask stored the masks, so the kind picked
    // here reads them with the right number of bytes per pixel.
    if (subpixelGlyphs())
        composeAs<SubpixelGlyphs>(target, clip, top, line, ink);
    else
        composeAs<GreyGlyphs>(target, clip, top, line, ink);
}

template <typename Kind>
void ValueGlyphs::composeAs(const PixelRows &target, const QRect &clip, int top,
                            std::span<const PlacedGlyph> line, const GlyphInk &ink) const
{
    // Left of this column earlier glyphs may have drawn; right of it is plain background.
    int drawn = std::numeric_limits<int>::min();
    for (const PlacedGlyph &placed : line) {
        // Decided from the placed columns alone, so a glyph without ink or beside the clip costs
        // no mask lookup.
        if (placed.left > placed.right || placed.right < clip.left() || placed.left > clip.right())
            continue;
        const auto [glyph, whole] = this->glyph(placed);
        // Most glyphs lie wholly inside, clear of the glyphs before them.
        if (placed.left >= drawn && placed.left >= clip.left() && placed.right <= clip.right() &&
            top + placed.top >= clip.top() && top + placed.bottom <= clip.bottom()) {
            // Each stretch lies in the target, though the pen's own pixel may not.
            glyph.forEach(Kind::bytes, [&](const GlyphStretch &stretch, const uchar *coverage) {
                Kind::blendOnBackground(target.at(int(whole + stretch.x), top + stretch.y),
                                        coverage, stretch.length, ink);
            });
            // No maximum is needed here, since this branch requires the glyph to start at or after
            // drawn.
            drawn = placed.right + 1;
            continue;
        }
        glyph.forEach(Kind::bytes, [&](const GlyphStretch &stretch, const uchar *coverage) {
            const qint64 y = top + stretch.y;
            if (y < clip.top() || y > clip.bottom())
                return;
            const qint64 start = whole + stretch.x;
            const qint64 from = std::max<qint64>(start, clip.left());
            const qint64 to = std::min<qint64>(start + stretch.length, clip.right() + 1);
            if (from >= to)
                return;
            quint32 *const pixels = target.at(int(from), int(y));
            // Skips the coverage of the pixels cut off at the clip's left edge, so that coverage
            // and pixels stay in step.
            coverage += std::size_t(from - start) * Kind::bytes;
            // Counts the stretch's pixels that earlier glyphs may have inked: for columns 10 to 15
            // with drawn at 12, the first 2 blend with what is there and the other 4 take the
            // plain background path.
            const qint64 over = std::clamp<qint64>(drawn, from, to) - from;
            Kind::blend(pixels, coverage, over, ink);
            Kind::blendOnBackground(pixels + over, coverage + std::size_t(over) * Kind::bytes,
                                    to - from - over, ink);
        });
        // An overlapping glyph may end before an earlier one does, so the mark must not move back.
        drawn = std::max(drawn, placed.right + 1);
    }
}

} // namespace caromba
