#pragma once

#include "raster/GlyphInk.h"
#include "raster/GlyphMasks.h"
#include "raster/PixelRows.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

class QPainter;

namespace caromba
{

// What the values are made of: digits, signs, decimal separators.
constexpr std::string_view ValueCharacters = "0123456789-+.,";

// The longest line of value characters that is composed from masks.
constexpr std::size_t LongestValueLine = 64;

// Draws into an image as Qt draws into a widget. Qt picks the glyph format by the device:
// for a widget's painting by the font (subpixel glyphs where the desktop asks for them),
// for an image's by the image; masks and probes must be drawn as the labels they stand
// for are.
using WidgetPainting = void (*)(QImage &image, const std::function<void(QPainter &)> &draw);

// A character of a line as drawn: its pen position in Qt's fixed point, 1/64 px of the
// target, and the pixels its glyph inks there, columns of the target and rows from the
// line's top, none when right < left.
// Left unset where made, as lines are made in every frame.
struct PlacedGlyph {
    char16_t c;
    qint64 pen;
    int left;
    int right;
    int top;
    int bottom;
    bool sameAs(const PlacedGlyph &other) const { return c == other.c && pen == other.pen; }
};

// The value characters of one font: their advances, to measure and lay out a line of them
// without Qt's text layout, and their coverage masks, to compose such a line in pixel
// memory exactly as Qt draws it. A font in which two of them do not simply add up side by
// side (kerning) knows none of them.
class ValueGlyphs
{
public:
    // Shared by everything that shows the same font, while anything does.
    static std::shared_ptr<const ValueGlyphs> of(const QFont &font, WidgetPainting painting);

    ValueGlyphs(const QFont &font, WidgetPainting painting);

    // The width of text; false, part way, when it holds anything but the font's value
    // characters.
    bool measure(QStringView text, qreal &width) const
    {
        return layOut(text, width, [](char16_t, qreal) {});
    }
    // Draws text that measure takes, its line's top-left at topLeft, with Qt's text drawing;
    // indexes and positions are the run's lists, kept by the caller to reuse.
    void drawRun(QPainter &painter, QPointF topLeft, QStringView text, QList<quint32> &indexes,
                 QList<QPointF> &positions) const;

    // This pen on this background, made when first asked; none when a line composed with it
    // from the masks is not what Qt draws (where Qt corrects gamma, or where a colour is
    // finer than a pixel holds). Valid as long as this.
    const GlyphInk *ink(QRgba64 pen, QRgba64 background) const;

    // Places the pens of the characters of text that measure takes, its line starting at
    // left, as Qt's fixed point places them; line holds at least as many as text. Their
    // ink is left to findInk.
    void place(qreal left, QStringView text, PlacedGlyph *line) const;
    void findInk(PlacedGlyph &placed) const
    {
        const auto [glyph, whole] = this->glyph(placed);
        if (glyph.empty()) {
            placed.left = 0;
            placed.right = -1;
            return;
        }
        placed.left = int(whole + glyph.left());
        placed.right = int(whole + glyph.right());
        placed.top = glyph.top();
        placed.bottom = glyph.bottom();
    }
    void findInk(std::span<PlacedGlyph> line) const
    {
        for (PlacedGlyph &placed : line)
            findInk(placed);
    }
    // Blends a placed line into target, its top at top, inside clip, as drawRun would draw
    // it over the ink's background; clip must show that background.
    void compose(const PixelRows &target, const QRect &clip, int top,
                 std::span<const PlacedGlyph> line, const GlyphInk &ink) const;

private:
    // Qt keeps pen positions in 1/64 px and draws each glyph on its own, from a coverage
    // mask for the phase its position lands on.
    static constexpr int phases = 64;

    // Visits each character with its pen position from the start of the line and gives the
    // width; false, part way, when the text needs the general layout.
    template <typename Visit> bool layOut(QStringView text, qreal &width, Visit visit) const
    {
        width = 0;
        for (const QChar c : text) {
            const char16_t code = c.unicode();
            if (code >= known_.size() || !known_[code])
                return false;
            visit(code, width);
            width += advance_[code];
        }
        return true;
    }
    // Whether Qt draws this font's glyphs for widgets with a coverage for each channel.
    bool subpixelGlyphs() const;
    // Valid until the next mask is made.
    GlyphMask mask(char16_t c, int phase) const
    {
        if (const std::optional<GlyphMask> made = masks_.find(slot_[c], phase))
            return *made;
        return makeMask(c, phase);
    }
    GlyphMask makeMask(char16_t c, int phase) const;
    // The glyph of a placed character and the whole pixel its pen stands on.
    std::pair<GlyphMask, qint64> glyph(const PlacedGlyph &placed) const
    {
        const int phase = int(placed.pen & (phases - 1));
        return {mask(placed.c, phase), (placed.pen - phase) / phases};
    }
    template <typename Kind>
    void composeAs(const PixelRows &target, const QRect &clip, int top,
                   std::span<const PlacedGlyph> line, const GlyphInk &ink) const;
    // Every value character of the font side by side.
    QString probe() const;
    // A line drawn by Qt as into a widget, its top-left at (room, room).
    QImage drawLine(QStringView line, QRgb pen, QRgb background) const;

    WidgetPainting painting_;
    QRawFont font_;
    qreal ascent_ = 0;
    std::array<quint32, 128> index_{};
    std::array<qreal, 128> advance_{};
    std::array<bool, 128> known_{};
    std::array<std::uint8_t, 128> slot_{};

    // Made as they are first needed.
    mutable std::optional<bool> subpixel_;
    mutable GlyphMasks masks_{ValueCharacters.size(), phases};
    struct Ink {
        GlyphInk ink;
        bool exact;
    };
    mutable std::deque<Ink> inks_;
};

} // namespace caromba
