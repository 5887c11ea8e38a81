#include "saver/ValueLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRgba64>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace caromba
{

namespace
{
// What the values are made of: digits, signs, decimal separators.
constexpr std::string_view valueCharacters = "0123456789-+.,";

// Qt keeps pen positions in 1/64 px and draws each glyph on its own, from a coverage mask
// for the phase its position lands on.
constexpr int phases = 64;

// Room around a glyph or a line for antialiased edges.
constexpr int room = 4;

// A pixel times a coverage byte, rounded as Qt's drawhelper rounds it. Qt draws a glyph
// pixel as the pen times the coverage plus the pixel under it times what is left.
constexpr quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// A widget that only draws what it is given. Qt picks the glyph format by the device: for
// a widget's painting by the font (subpixel glyphs where the desktop asks for them), for
// an image's by the image. Masks and probes are drawn as labels are, through a widget.
class Canvas : public QWidget
{
public:
    explicit Canvas(const std::function<void(QPainter &)> &draw) : draw_(draw) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        draw_(painter);
    }

private:
    const std::function<void(QPainter &)> &draw_;
};

void drawAsWidget(QImage &image, const std::function<void(QPainter &)> &draw)
{
    Canvas canvas(draw);
    canvas.resize(image.size());
    canvas.render(&image, QPoint(), QRegion(), {});
}

// The pixels of an RGB32 image: the first row's, and pixels from one row to the next.
struct Pixels {
    quint32 *bits;
    qsizetype stride;
};

Pixels pixelsOf(QImage &image)
{
    return {reinterpret_cast<quint32 *>(image.bits()),
            image.bytesPerLine() / qsizetype(sizeof(quint32))};
}

// A stretch of coverage in one row of a glyph, placed from the whole pixel of the pen
// position and the top of the line.
struct Stretch {
    std::int16_t x;
    std::int16_t y;
    std::int16_t length;
};

// What starts a glyph's mask in the arena: the rectangle of its covered pixels, columns
// from the pen's whole pixel and rows from the line's top, and how many bytes of
// stretches and coverage follow.
struct MaskHeader {
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
    std::uint32_t bytes;
};

// A value of type T at bytes, which need not be aligned for it. Read field by field, a
// record stays in registers: copied whole through the stack, a wider load over narrower
// stores waits for every store before it, a frame's pixel writes among them.
template <typename T> T readAt(const uchar *bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// One value character at one phase, as drawing reads it from the arena: its stretches row
// by row from the first covered pixel to the last, each followed by its coverage (a byte a
// pixel, or red, green and blue bytes for subpixel glyphs), and the rectangle of them.
struct Mask {
    const uchar *record; // its header, then its stretches

    int left() const { return readAt<std::int16_t>(record + offsetof(MaskHeader, left)); }
    int top() const { return readAt<std::int16_t>(record + offsetof(MaskHeader, top)); }
    int right() const { return readAt<std::int16_t>(record + offsetof(MaskHeader, right)); }
    int bottom() const { return readAt<std::int16_t>(record + offsetof(MaskHeader, bottom)); }
    std::uint32_t bytes() const
    {
        return readAt<std::uint32_t>(record + offsetof(MaskHeader, bytes));
    }
    bool empty() const { return bytes() == 0; }
    // Calls each(stretch, coverage) for the stretches from top to bottom.
    template <typename Each> void forEach(std::size_t bytes, Each each) const
    {
        const uchar *at = record + sizeof(MaskHeader);
        const uchar *const end = at + this->bytes();
        while (at != end) {
            const Stretch stretch{readAt<std::int16_t>(at + offsetof(Stretch, x)),
                                  readAt<std::int16_t>(at + offsetof(Stretch, y)),
                                  readAt<std::int16_t>(at + offsetof(Stretch, length))};
            at += sizeof(Stretch);
            each(stretch, at);
            at += std::size_t(stretch.length) * bytes;
        }
    }
};

// A pen on a background, as the palette gives them and as pixels: the pen times each
// coverage, the pen blended by each coverage onto the plain background (most glyph pixels,
// where no other glyph drew before), the same for each channel of subpixel glyphs, and
// whether text composed with it from the masks is what Qt draws (it is not where Qt
// corrects gamma, or where a colour is finer than a pixel holds, and then such labels are
// rendered by Qt).
struct Ink {
    QRgba64 givenPen{};
    QRgba64 givenBackground{};
    QRgb pen = 0;
    QRgb background = 0;
    bool exact = false;
    std::array<quint32, 256> source{};
    std::array<quint32, 256> onBackground{};
    std::array<std::array<quint32, 256>, 3> channelsOnBackground{};
};

// A channel between two by a coverage byte, rounded as Qt's drawhelper rounds it.
constexpr quint32 interpolate(quint32 to, quint32 from, quint32 coverage)
{
    const quint32 t = to * coverage + from * (255 - coverage);
    return (t + (t >> 8) + 0x80) >> 8;
}

// Grey glyphs, as Qt's drawhelper blends them: the pen times the coverage plus the pixel
// under it times what is left.
struct GreyGlyphs {
    static constexpr std::size_t bytes = 1;

    static void blend(quint32 *pixels, const uchar *coverage, qint64 count, const Ink &ink)
    {
        for (qint64 i = 0; i < count; ++i)
            pixels[i] = ink.source[coverage[i]] + byteMul(pixels[i], 255u - coverage[i]);
    }

    // The same over pixels known to show the plain background.
    static void blendOnBackground(quint32 *pixels, const uchar *coverage, qint64 count,
                                  const Ink &ink)
    {
        const quint32 *const onBackground = ink.onBackground.data();
        for (qint64 i = 0; i < count; ++i)
            pixels[i] = onBackground[coverage[i]];
    }
};

// Subpixel glyphs, as Qt's drawhelper blends them where it does not correct gamma: each
// channel from the pixel under it towards the pen by its own coverage.
struct SubpixelGlyphs {
    static constexpr std::size_t bytes = 3;

    static void blend(quint32 *pixels, const uchar *coverage, qint64 count, const Ink &ink)
    {
        for (qint64 i = 0; i < count; ++i, coverage += bytes) {
            const QRgb under = pixels[i];
            pixels[i] = qRgb(
                int(interpolate(quint32(qRed(ink.pen)), quint32(qRed(under)), coverage[0])),
                int(interpolate(quint32(qGreen(ink.pen)), quint32(qGreen(under)), coverage[1])),
                int(interpolate(quint32(qBlue(ink.pen)), quint32(qBlue(under)), coverage[2])));
        }
    }

    static void blendOnBackground(quint32 *pixels, const uchar *coverage, qint64 count,
                                  const Ink &ink)
    {
        const auto &[red, green, blue] = ink.channelsOnBackground;
        for (qint64 i = 0; i < count; ++i, coverage += bytes)
            pixels[i] = red[coverage[0]] | green[coverage[1]] | blue[coverage[2]];
    }
};
} // namespace

struct ValueLabel::Glyphs {
    QRawFont font;
    qreal ascent = 0;
    std::array<quint32, 128> index{};
    std::array<qreal, 128> advance{};
    std::array<bool, 128> known{};
    std::array<std::uint8_t, 128> slot{};

    // Made as labels first need them to draw straight into memory.
    mutable std::optional<bool> subpixel;
    // Each mask made, its header before its stretches, in the order first drawn: a frame's
    // few glyphs lie close, and a header shares its cache line with its first stretches.
    mutable std::vector<uchar> arena;
    // Where each character's mask at each phase starts in the arena, one past; 0 while not
    // made. The characters of one phase, which a line's digits share, lie side by side.
    mutable std::vector<std::size_t> maskAt =
        std::vector<std::size_t>(valueCharacters.size() * phases);
    mutable std::vector<Ink> inks;

    // Visits each character with its pen position from the start of the line and gives the
    // width; false, part way, when the text needs the general layout.
    template <typename Visit> bool layOut(QStringView text, qreal &width, Visit visit) const;
    bool measure(QStringView text, qreal &width) const
    {
        return layOut(text, width, [](char16_t, qreal) {});
    }
    // Draws text that measure takes, its line's top-left at topLeft, with Qt's text drawing;
    // indexes and positions are the run's lists, kept by the caller to reuse.
    void drawRun(QPainter &painter, QPointF topLeft, QStringView text, QList<quint32> &indexes,
                 QList<QPointF> &positions) const;
    // Whether Qt draws this font's glyphs for widgets with a coverage for each channel.
    bool subpixelGlyphs() const;
    std::size_t maskIndex(char16_t c, int phase) const
    {
        return std::size_t(phase) * valueCharacters.size() + std::size_t(slot[c]);
    }
    // Valid until the next mask is made.
    Mask mask(char16_t c, int phase) const
    {
        std::size_t at = maskAt[maskIndex(c, phase)];
        if (at == 0)
            at = makeMask(c, phase);
        return {arena.data() + (at - 1)};
    }
    // Where the mask made starts in the arena, one past.
    std::size_t makeMask(char16_t c, int phase) const;
    // The glyph of a placed character and the whole pixel its pen stands on.
    std::pair<Mask, qint64> glyph(const Placed &placed) const
    {
        const int phase = int(placed.pen & (phases - 1));
        return {mask(placed.c, phase), (placed.pen - phase) / phases};
    }
    // Which of inks is this pen on this background, made when first asked.
    std::size_t ink(QRgba64 pen, QRgba64 background) const;
    // Places the pens of the characters of text that measure takes, its line starting at
    // left, as Qt's fixed point places them; line holds at least as many as text. Their
    // ink is left to findInk.
    void place(qreal left, QStringView text, Placed *line) const;
    void findInk(Placed &placed) const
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
    void findInk(std::span<Placed> line) const
    {
        for (Placed &placed : line)
            findInk(placed);
    }
    // Blends a placed line into target, its top at top, inside clip, as drawRun would draw
    // it over the ink's background; clip must show that background.
    void compose(const Pixels &target, const QRect &clip, int top, std::span<const Placed> line,
                 const Ink &ink) const;
    template <typename Kind>
    void composeAs(const Pixels &target, const QRect &clip, int top, std::span<const Placed> line,
                   const Ink &ink) const;
    // Every value character of the font side by side.
    QString probe() const;
    // A line drawn by Qt through a widget, its top-left at (room, room).
    QImage drawLine(QStringView line, QRgb pen, QRgb background) const;
};

ValueLabel::ValueLabel(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ValueLabel::~ValueLabel() = default;

std::shared_ptr<const ValueLabel::Glyphs> ValueLabel::lookUp(const QFont &shown)
{
    auto g = std::make_shared<Glyphs>();
    const QFontMetricsF metrics(shown);
    g->font = QRawFont::fromFont(shown);
    g->ascent = metrics.ascent();
    if (!g->font.isValid())
        return g;
    for (std::size_t slot = 0; slot < valueCharacters.size(); ++slot) {
        const char c = valueCharacters[slot];
        const QList<quint32> index = g->font.glyphIndexesForString(QString(QLatin1Char(c)));
        if (index.size() != 1 || index.front() == 0)
            continue;
        g->index[std::size_t(c)] = index.front();
        g->advance[std::size_t(c)] = metrics.horizontalAdvance(QLatin1Char(c));
        g->known[std::size_t(c)] = true;
        g->slot[std::size_t(c)] = std::uint8_t(slot);
    }
    // Side by side the characters must take exactly their own advances, as without kerning.
    for (const char a : valueCharacters)
        for (const char b : valueCharacters) {
            if (!g->known[std::size_t(a)] || !g->known[std::size_t(b)])
                continue;
            const QString pair = QString(QLatin1Char(a)) + QLatin1Char(b);
            if (metrics.horizontalAdvance(pair) !=
                g->advance[std::size_t(a)] + g->advance[std::size_t(b)]) {
                g->known.fill(false);
                return g;
            }
        }
    return g;
}

template <typename Visit>
bool ValueLabel::Glyphs::layOut(QStringView text, qreal &width, Visit visit) const
{
    width = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= known.size() || !known[code])
            return false;
        visit(code, width);
        width += advance[code];
    }
    return true;
}

void ValueLabel::Glyphs::drawRun(QPainter &painter, QPointF topLeft, QStringView text,
                                 QList<quint32> &indexes, QList<QPointF> &positions) const
{
    indexes.clear();
    positions.clear();
    qreal width = 0;
    layOut(text, width, [&](char16_t c, qreal x) {
        indexes.append(index[c]);
        positions.append(QPointF(x, 0));
    });
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(topLeft + QPointF(0, ascent), run);
}

QString ValueLabel::Glyphs::probe() const
{
    QString line;
    for (const char c : valueCharacters)
        if (known[std::size_t(c)])
            line += QLatin1Char(c);
    return line;
}

QImage ValueLabel::Glyphs::drawLine(QStringView line, QRgb pen, QRgb background) const
{
    qreal width = 0;
    measure(line, width);
    QImage shot(int(std::ceil(width)) + 2 * room,
                int(std::ceil(ascent + font.descent())) + 2 * room, QImage::Format_RGB32);
    drawAsWidget(shot, [&](QPainter &painter) {
        painter.fillRect(shot.rect(), QColor::fromRgb(background));
        painter.setPen(QColor::fromRgb(pen));
        QList<quint32> indexes;
        QList<QPointF> positions;
        drawRun(painter, QPointF(room, room), line, indexes, positions);
    });
    return shot;
}

bool ValueLabel::Glyphs::subpixelGlyphs() const
{
    if (!subpixel) {
        const QImage shot = drawLine(probe(), qRgb(255, 255, 255), qRgb(0, 0, 0));
        subpixel = false;
        for (int y = 0; y < shot.height() && !*subpixel; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
            subpixel = std::any_of(row, row + shot.width(), [](QRgb pixel) {
                return qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel);
            });
        }
    }
    return *subpixel;
}

std::size_t ValueLabel::Glyphs::makeMask(char16_t c, int phase) const
{
    // White on black, each pixel of the glyph shows its coverage.
    constexpr int largest = 1024;
    const QRectF box = font.boundingRect(index[c]);
    const int left = room + std::clamp(int(std::ceil(-box.left())), 0, largest);
    const int top = room + std::clamp(int(std::ceil(-(ascent + box.top()))), 0, largest);
    const int right = std::clamp(int(std::ceil(box.right())), 0, largest) + 1 + room;
    const int bottom = std::clamp(int(std::ceil(ascent + box.bottom())), 0, largest) + room;
    QImage shot(left + right, top + bottom, QImage::Format_RGB32);
    drawAsWidget(shot, [&](QPainter &painter) {
        painter.fillRect(shot.rect(), Qt::black);
        painter.setPen(Qt::white);
        QList<quint32> indexes;
        QList<QPointF> positions;
        drawRun(painter, QPointF(left + qreal(phase) / phases, top), QStringView(&c, 1), indexes,
                positions);
    });
    // A stretch a row, from its first covered pixel to its last: the few uncovered ones
    // between blend to what was there, and fewer, longer stretches draw faster.
    const bool channels = subpixelGlyphs();
    const std::size_t start = arena.size();
    arena.resize(start + sizeof(MaskHeader));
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
        const Stretch stretch{std::int16_t(int(first - row) - left), std::int16_t(y - top),
                              std::int16_t(last - first)};
        inked |= QRect(stretch.x, stretch.y, stretch.length, 1);
        const auto *const bytes = reinterpret_cast<const uchar *>(&stretch);
        arena.insert(arena.end(), bytes, bytes + sizeof stretch);
        for (; first != last; ++first) {
            arena.push_back(uchar(qRed(*first)));
            if (channels) {
                arena.push_back(uchar(qGreen(*first)));
                arena.push_back(uchar(qBlue(*first)));
            }
        }
    }
    const MaskHeader header{std::int16_t(inked.left()), std::int16_t(inked.top()),
                            std::int16_t(inked.right()), std::int16_t(inked.bottom()),
                            std::uint32_t(arena.size() - start - sizeof(MaskHeader))};
    std::memcpy(arena.data() + start, &header, sizeof header);
    return maskAt[maskIndex(c, phase)] = start + 1;
}

std::size_t ValueLabel::Glyphs::ink(QRgba64 pen, QRgba64 background) const
{
    for (std::size_t i = 0; i < inks.size(); ++i)
        if (inks[i].givenPen == pen && inks[i].givenBackground == background)
            return i;
    const std::size_t made = inks.size();
    Ink &ink = inks.emplace_back();
    ink.givenPen = pen;
    ink.givenBackground = background;
    ink.pen = pen.toArgb32();
    ink.background = background.toArgb32();
    for (quint32 coverage = 0; coverage < ink.source.size(); ++coverage) {
        ink.source[coverage] = byteMul(ink.pen, coverage);
        ink.onBackground[coverage] = ink.source[coverage] + byteMul(ink.background, 255 - coverage);
        for (int channel = 0; channel < 3; ++channel) {
            const int shift = 16 - 8 * channel;
            ink.channelsOnBackground[std::size_t(channel)][coverage] =
                interpolate((ink.pen >> shift) & 0xff, (ink.background >> shift) & 0xff, coverage)
                << shift;
        }
        ink.channelsOnBackground[0][coverage] |= 0xff000000;
    }
    if (QRgba64::fromArgb32(ink.pen) != pen || QRgba64::fromArgb32(ink.background) != background)
        return made;
    // Every value character side by side, drawn by Qt and composed here, must agree.
    const QString line = probe();
    const QImage drawn = drawLine(line, ink.pen, ink.background);
    QImage composed(drawn.size(), QImage::Format_RGB32);
    composed.fill(ink.background);
    std::array<Placed, longest> placed;
    place(room, line, placed.data());
    const std::span probed(placed.data(), std::size_t(line.size()));
    findInk(probed);
    compose(pixelsOf(composed), composed.rect(), room, probed, ink);
    ink.exact = drawn == composed;
    return made;
}

void ValueLabel::Glyphs::place(qreal left, QStringView text, Placed *line) const
{
    qreal width = 0;
    layOut(text, width, [&](char16_t c, qreal x) {
        // The pen position as Qt's fixed point takes it.
        *line++ = {c, qRound64((left + x) * phases), 0, -1, 0, -1};
    });
}

void ValueLabel::Glyphs::compose(const Pixels &target, const QRect &clip, int top,
                                 std::span<const Placed> line, const Ink &ink) const
{
    if (subpixelGlyphs())
        composeAs<SubpixelGlyphs>(target, clip, top, line, ink);
    else
        composeAs<GreyGlyphs>(target, clip, top, line, ink);
}

template <typename Kind>
void ValueLabel::Glyphs::composeAs(const Pixels &target, const QRect &clip, int top,
                                   std::span<const Placed> line, const Ink &ink) const
{
    quint32 *const bits = target.bits;
    const qsizetype stride = target.stride;
    // Left of this column earlier glyphs may have drawn; right of it is plain background.
    int drawn = std::numeric_limits<int>::min();
    for (const Placed &placed : line) {
        if (placed.left > placed.right || placed.right < clip.left() || placed.left > clip.right())
            continue;
        const auto [glyph, whole] = this->glyph(placed);
        // Most glyphs lie wholly inside, clear of the glyphs before them.
        if (placed.left >= drawn && placed.left >= clip.left() && placed.right <= clip.right() &&
            top + placed.top >= clip.top() && top + placed.bottom <= clip.bottom()) {
            // Offsets first: the pen's own pixel may lie outside the target.
            const qsizetype origin = top * stride + whole;
            glyph.forEach(Kind::bytes, [&](const Stretch &stretch, const uchar *coverage) {
                Kind::blendOnBackground(bits + (origin + stretch.y * stride + stretch.x), coverage,
                                        stretch.length, ink);
            });
            drawn = placed.right + 1;
            continue;
        }
        glyph.forEach(Kind::bytes, [&](const Stretch &stretch, const uchar *coverage) {
            const qint64 y = top + stretch.y;
            if (y < clip.top() || y > clip.bottom())
                return;
            const qint64 start = whole + stretch.x;
            const qint64 from = std::max<qint64>(start, clip.left());
            const qint64 to = std::min<qint64>(start + stretch.length, clip.right() + 1);
            if (from >= to)
                return;
            quint32 *const pixels = bits + y * stride + from;
            coverage += std::size_t(from - start) * Kind::bytes;
            const qint64 over = std::clamp<qint64>(drawn, from, to) - from;
            Kind::blend(pixels, coverage, over, ink);
            Kind::blendOnBackground(pixels + over, coverage + std::size_t(over) * Kind::bytes,
                                    to - from - over, ink);
        });
        drawn = std::max(drawn, placed.right + 1);
    }
}

const ValueLabel::Glyphs &ValueLabel::glyphs() const
{
    if (!glyphs_) {
        static std::vector<std::pair<QFont, std::weak_ptr<const Glyphs>>> shared;
        const QFont shown = font();
        for (const auto &[font, glyphs] : shared)
            if (font == shown && (glyphs_ = glyphs.lock()))
                return *glyphs_;
        std::erase_if(shared, [](const auto &entry) { return entry.second.expired(); });
        glyphs_ = lookUp(shown);
        shared.emplace_back(shown, glyphs_);
    }
    return *glyphs_;
}

QPointF ValueLabel::textTopLeft(Qt::Alignment alignment, const QRect &inside, qreal width)
{
    return {alignment & Qt::AlignRight ? inside.right() + 1 - width : inside.left(),
            qreal(inside.top())};
}

int ValueLabel::textWidth() const
{
    if (valueSet_)
        return static_cast<int>(std::ceil(valueWidth_));
    QString text;
    const QStringView shown = this->shown(text);
    qreal width = 0;
    if (!glyphs().measure(shown, width))
        width = QFontMetricsF(font()).horizontalAdvance(shown.toString());
    return static_cast<int>(std::ceil(width));
}

bool ValueLabel::setValue(std::string_view text)
{
    if (text.size() > value_.size())
        return false;
    std::array<char16_t, std::tuple_size_v<decltype(value_)>> value{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
        value[i] = char16_t(text[i]);
    }
    qreal width = 0;
    // Laid out by the glyphs alone, or not at all.
    if (!glyphs().measure(QStringView(value.data(), qsizetype(text.size())), width))
        return false;
    value_ = value;
    valueSize_ = text.size();
    valueWidth_ = width;
    valueSet_ = true;
    return true;
}

void ValueLabel::syncText()
{
    if (!valueSet_)
        return;
    valueSet_ = false;
    setText(value().toString());
}

QStringView ValueLabel::value() const
{
    return QStringView(value_.data(), qsizetype(valueSize_));
}

QStringView ValueLabel::shown(QString &text) const
{
    if (valueSet_)
        return value();
    text = this->text();
    return text;
}

QString ValueLabel::shownText() const
{
    QString text;
    return shown(text).toString();
}

void ValueLabel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        const QWidget *under = parentWidget();
        if (under) {
            painter.setBrushOrigin(-pos());
            painter.fillRect(rect(), under->palette().brush(under->backgroundRole()));
        }
        QString text;
        const QStringView shown = this->shown(text);
        qreal width = 0;
        if (glyphs().measure(shown, width)) {
            painter.setPen(palette().color(foregroundRole()));
            glyphs().drawRun(painter, textTopLeft(alignment(), contentsRect(), width), shown,
                             indexes_, positions_);
            return;
        }
    }
    QLabel::paintEvent(event);
}

bool ValueLabel::drawInto(QImage &target, QPoint at) const
{
    QRect changed;
    return draw(target, at, false, changed);
}

bool ValueLabel::redrawInto(QImage &target, QPoint at, QRect &changed) const
{
    return draw(target, at, true, changed);
}

bool ValueLabel::draw(QImage &target, QPoint at, bool onlyChanged, QRect &changed) const
{
    changed = QRect();
    // What is not drawn here leaves the target as nobody here knows it.
    const auto refuse = [this] {
        drawn_.bits = nullptr;
        return false;
    };
    Look &look = this->look(!onlyChanged);
    const Glyphs &font = glyphs();
    if (!look.plain || target.format() != QImage::Format_RGB32 || target.devicePixelRatio() != 1)
        return refuse();
    const QRgba64 pen = look.pen;
    const QRgba64 backgroundColour = look.background;
    QString text;
    const QStringView shown = this->shown(text);
    qreal width = valueWidth_;
    if (std::size_t(shown.size()) > longest || (!valueSet_ && !font.measure(shown, width)))
        return refuse();
    if (!look.ink)
        look.ink = font.ink(pen, backgroundColour);
    const Ink &ink = font.inks[*look.ink];
    if (!ink.exact)
        return refuse();

    // The label's rectangle within the target, reckoned wide so that no place overflows.
    const qint64 left = std::max<qint64>(at.x(), 0);
    const qint64 top = std::max<qint64>(at.y(), 0);
    const qint64 right = std::min<qint64>(qint64(at.x()) + look.size.width(), target.width());
    const qint64 bottom = std::min<qint64>(qint64(at.y()) + look.size.height(), target.height());
    if (left >= right || top >= bottom) {
        drawn_.bits = nullptr;
        return true;
    }
    QRect clip(QPoint(int(left), int(top)), QPoint(int(right - 1), int(bottom - 1)));
    // The label lies at least partly in the target, so its places are small.
    const QPointF topLeft = QPointF(at) + textTopLeft(look.alignment, look.inside, width);
    const int lineTop = int(topLeft.y());
    std::array<Placed, longest> line;
    const std::size_t length = std::size_t(shown.size());
    font.place(topLeft.x(), shown, line.data());
    Drawn &known = drawn_;
    if (onlyChanged && known.bits == target.constBits() &&
        known.bytesPerLine == target.bytesPerLine() && known.at == at && known.size == look.size &&
        known.pen == pen && known.background == backgroundColour && known.top == lineTop) {
        // Where the characters that differ from the last drawing, or stand elsewhere, inked
        // then and ink now is all that changes: drawn again with every glyph that reaches
        // into it. Fewer rows and columns written are fewer lines taken back from the X
        // server, which read them for the last frame.
        int inkLeft = std::numeric_limits<int>::max();
        int inkRight = std::numeric_limits<int>::min();
        int inkTop = std::numeric_limits<int>::max();
        int inkBottom = std::numeric_limits<int>::min();
        const auto inked = [&](const Placed &placed) {
            if (placed.left > placed.right)
                return;
            inkLeft = std::min(inkLeft, placed.left);
            inkRight = std::max(inkRight, placed.right);
            inkTop = std::min(inkTop, placed.top);
            inkBottom = std::max(inkBottom, placed.bottom);
        };
        for (std::size_t i = 0; i < std::max(length, known.length); ++i) {
            const bool was = i < known.length;
            const bool is = i < length;
            if (was && is && known.line[i].sameAs(line[i])) {
                line[i] = known.line[i]; // its ink is known
                continue;
            }
            if (was)
                inked(known.line[i]);
            if (is) {
                font.findInk(line[i]);
                inked(line[i]);
            }
        }
        if (inkLeft > inkRight)
            clip = QRect();
        else
            clip = clip.intersected(
                QRect(QPoint(inkLeft, lineTop + inkTop), QPoint(inkRight, lineTop + inkBottom)));
    } else {
        font.findInk(std::span(line.data(), length));
    }
    if (!clip.isEmpty()) {
        const Pixels pixels = pixelsOf(target);
        // One row pixel by pixel, the others copied from it in wide moves.
        quint32 *const first = pixels.bits + clip.top() * pixels.stride + clip.left();
        std::fill_n(first, clip.width(), ink.background);
        for (int y = 1; y < clip.height(); ++y)
            std::memcpy(first + y * pixels.stride, first,
                        std::size_t(clip.width()) * sizeof(quint32));
        font.compose(pixels, clip, lineTop, std::span(line.data(), length), ink);
    }
    changed = clip;
    known.bits = target.constBits();
    known.bytesPerLine = target.bytesPerLine();
    known.at = at;
    known.size = look.size;
    known.pen = pen;
    known.background = backgroundColour;
    known.top = lineTop;
    std::copy_n(line.begin(), length, known.line.begin());
    known.length = length;
    return true;
}

ValueLabel::Look &ValueLabel::look(bool fresh) const
{
    if (look_ && !fresh)
        return *look_;
    const QWidget *under = parentWidget();
    const QPalette::ColorRole penRole = foregroundRole();
    const QPalette::ColorRole backgroundRole = under ? under->backgroundRole() : QPalette::NoRole;
    if (look_ && look_->under == under && look_->penRole == penRole &&
        look_->backgroundRole == backgroundRole && look_->alignment == alignment())
        return *look_;
    Look &look = look_.emplace();
    look.under = under;
    look.penRole = penRole;
    look.backgroundRole = backgroundRole;
    look.alignment = alignment();
    look.inside = contentsRect();
    look.size = size();
    if (!under)
        return look;
    const QBrush &background = under->palette().brush(backgroundRole);
    const QColor pen = palette().color(penRole);
    look.plain =
        background.style() == Qt::SolidPattern && background.isOpaque() && pen.rgba64().isOpaque();
    look.pen = pen.rgba64();
    look.background = background.color().rgba64();
    return look;
}

void ValueLabel::resizeEvent(QResizeEvent *event)
{
    look_.reset();
    QLabel::resizeEvent(event);
}

void ValueLabel::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ParentChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
    case QEvent::ContentsRectChange:
        look_.reset();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::FontChange) {
        glyphs_.reset();
        drawn_.bits = nullptr; // its glyphs are gone
        // A value the new font cannot lay out goes the general way.
        if (valueSet_ && !glyphs().measure(value(), valueWidth_))
            syncText();
    }
    QLabel::changeEvent(event);
}

} // namespace caromba
