#include "saver/ValueLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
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

// A stretch of coverage in one row of a glyph, placed from the whole pixel of the pen
// position and the top of the line.
struct Stretch {
    int x;
    int y;
    int length;
    std::size_t first;
};

// One value character at one phase: its coverage, only where it is not zero.
struct Mask {
    bool made = false;
    std::vector<Stretch> stretches;
    std::vector<uchar> coverage;
};

// A pen on a background: the pen times each coverage, and whether text composed with it
// from the masks is what Qt draws (it is not where Qt corrects gamma or draws subpixel
// glyphs, and then such labels are rendered by Qt).
struct Ink {
    QRgb pen = 0;
    QRgb background = 0;
    bool exact = false;
    std::array<quint32, 256> source{};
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
    mutable std::vector<Mask> masks = std::vector<Mask>(valueCharacters.size() * phases);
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
    const Mask &mask(char16_t c, int phase) const;
    const Ink &ink(QRgb pen, QRgb background) const;
    // Blends text that measure takes into target, inside clip, as drawRun would draw it.
    void compose(QImage &target, const QRect &clip, QPointF topLeft, QStringView text,
                 const Ink &ink) const;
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

const Mask &ValueLabel::Glyphs::mask(char16_t c, int phase) const
{
    Mask &mask = masks[std::size_t(slot[c]) * phases + std::size_t(phase)];
    if (mask.made)
        return mask;
    mask.made = true;
    // White on black, each pixel of the glyph shows its coverage.
    constexpr int largest = 1024;
    const QRectF box = font.boundingRect(index[c]);
    const int left = room + std::clamp(int(std::ceil(-box.left())), 0, largest);
    const int top = room + std::clamp(int(std::ceil(-(ascent + box.top()))), 0, largest);
    const int right = std::clamp(int(std::ceil(box.right())), 0, largest) + 1 + room;
    const int bottom = std::clamp(int(std::ceil(ascent + box.bottom())), 0, largest) + room;
    QImage shot(left + right, top + bottom, QImage::Format_RGB32);
    shot.fill(Qt::black);
    {
        QPainter painter(&shot);
        painter.setPen(Qt::white);
        QList<quint32> indexes;
        QList<QPointF> positions;
        drawRun(painter, QPointF(left + qreal(phase) / phases, top), QStringView(&c, 1), indexes,
                positions);
    }
    for (int y = 0; y < shot.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width();) {
            if (qRed(row[x]) == 0) {
                ++x;
                continue;
            }
            Stretch stretch{x - left, y - top, 0, mask.coverage.size()};
            for (; x < shot.width() && qRed(row[x]) != 0; ++x, ++stretch.length)
                mask.coverage.push_back(uchar(qRed(row[x])));
            mask.stretches.push_back(stretch);
        }
    }
    return mask;
}

const Ink &ValueLabel::Glyphs::ink(QRgb pen, QRgb background) const
{
    for (const Ink &ink : inks)
        if (ink.pen == pen && ink.background == background)
            return ink;
    Ink &ink = inks.emplace_back();
    ink.pen = pen;
    ink.background = background;
    for (quint32 coverage = 0; coverage < ink.source.size(); ++coverage)
        ink.source[coverage] = byteMul(pen, coverage);
    // Every value character side by side, drawn by Qt and composed here, must agree.
    QString probe;
    for (const char c : valueCharacters)
        if (known[std::size_t(c)])
            probe += QLatin1Char(c);
    qreal width = 0;
    measure(probe, width);
    QImage drawn(int(std::ceil(width)) + 2 * room,
                 int(std::ceil(ascent + font.descent())) + 2 * room, QImage::Format_RGB32);
    drawn.fill(background);
    QImage composed = drawn.copy();
    const QPointF topLeft(room, room);
    {
        QPainter painter(&drawn);
        painter.setPen(QColor::fromRgb(pen));
        QList<quint32> indexes;
        QList<QPointF> positions;
        drawRun(painter, topLeft, probe, indexes, positions);
    }
    compose(composed, composed.rect(), topLeft, probe, ink);
    ink.exact = drawn == composed;
    return ink;
}

void ValueLabel::Glyphs::compose(QImage &target, const QRect &clip, QPointF topLeft,
                                 QStringView text, const Ink &ink) const
{
    auto *const bits = reinterpret_cast<quint32 *>(target.bits());
    const qsizetype stride = target.bytesPerLine() / qsizetype(sizeof(quint32));
    const int top = int(topLeft.y());
    qreal width = 0;
    layOut(text, width, [&](char16_t c, qreal x) {
        // The pen position as Qt's fixed point takes it.
        const qint64 pen = qRound64((topLeft.x() + x) * phases);
        const int phase = int(pen & (phases - 1));
        const qint64 whole = (pen - phase) / phases;
        const Mask &glyph = mask(c, phase);
        for (const Stretch &stretch : glyph.stretches) {
            const int y = top + stretch.y;
            if (y < clip.top() || y > clip.bottom())
                continue;
            const qint64 start = whole + stretch.x;
            const qint64 from = std::max<qint64>(start, clip.left());
            const qint64 to = std::min<qint64>(start + stretch.length, clip.right() + 1);
            const uchar *coverage = glyph.coverage.data() + stretch.first + (from - start);
            quint32 *pixel = bits + y * stride + from;
            for (qint64 n = from; n < to; ++n, ++pixel, ++coverage)
                *pixel = ink.source[*coverage] + byteMul(*pixel, 255u - *coverage);
        }
    });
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

qreal ValueLabel::textLeft(qreal width) const
{
    const QRect inside = contentsRect();
    return alignment() & Qt::AlignRight ? inside.right() + 1 - width : inside.left();
}

int ValueLabel::textWidth() const
{
    qreal width = 0;
    if (!glyphs().measure(text(), width))
        width = QFontMetricsF(font()).horizontalAdvance(text());
    return static_cast<int>(std::ceil(width));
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
        const QString shown = text();
        qreal width = 0;
        if (glyphs().measure(shown, width)) {
            painter.setPen(palette().color(foregroundRole()));
            glyphs().drawRun(painter, QPointF(textLeft(width), contentsRect().top()), shown,
                             indexes_, positions_);
            return;
        }
    }
    QLabel::paintEvent(event);
}

bool ValueLabel::drawInto(QImage &target, QPoint at) const
{
    const QWidget *under = parentWidget();
    if (!under || target.format() != QImage::Format_RGB32 || target.devicePixelRatio() != 1)
        return false;
    const QBrush &background = under->palette().brush(under->backgroundRole());
    const QColor pen = palette().color(foregroundRole());
    if (background.style() != Qt::SolidPattern || !background.isOpaque() || pen.alpha() != 255)
        return false;
    const QString shown = text();
    qreal width = 0;
    if (!glyphs().measure(shown, width))
        return false;
    const Ink &ink = glyphs().ink(pen.rgb(), background.color().rgb());
    if (!ink.exact)
        return false;

    // The label's rectangle within the target, reckoned wide so that no place overflows.
    const qint64 left = std::max<qint64>(at.x(), 0);
    const qint64 top = std::max<qint64>(at.y(), 0);
    const qint64 right = std::min<qint64>(qint64(at.x()) + this->width(), target.width());
    const qint64 bottom = std::min<qint64>(qint64(at.y()) + height(), target.height());
    if (left >= right || top >= bottom)
        return true;
    const QRect clip(QPoint(int(left), int(top)), QPoint(int(right - 1), int(bottom - 1)));
    auto *const bits = reinterpret_cast<quint32 *>(target.bits());
    const qsizetype stride = target.bytesPerLine() / qsizetype(sizeof(quint32));
    for (int y = clip.top(); y <= clip.bottom(); ++y)
        std::fill_n(bits + y * stride + clip.left(), clip.width(), ink.background);
    glyphs().compose(target, clip, QPointF(at.x() + textLeft(width), at.y() + contentsRect().top()),
                     shown, ink);
    return true;
}

void ValueLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        glyphs_.reset();
    QLabel::changeEvent(event);
}

} // namespace caromba
