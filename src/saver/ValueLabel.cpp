#include "saver/ValueLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace caromba
{

namespace
{
// What the values are made of: digits, signs, decimal separators.
constexpr std::string_view valueCharacters = "0123456789-+.,";
} // namespace

struct ValueLabel::Glyphs {
    QRawFont font;
    qreal ascent = 0;
    std::array<quint32, 128> index{};
    std::array<qreal, 128> advance{};
    std::array<bool, 128> known{};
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
    for (const char c : valueCharacters) {
        const QList<quint32> index = g->font.glyphIndexesForString(QString(QLatin1Char(c)));
        if (index.size() != 1 || index.front() == 0)
            continue;
        g->index[std::size_t(c)] = index.front();
        g->advance[std::size_t(c)] = metrics.horizontalAdvance(QLatin1Char(c));
        g->known[std::size_t(c)] = true;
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

bool ValueLabel::layOut(QStringView text, QList<quint32> *indexes, QList<QPointF> *positions,
                        qreal &width) const
{
    const Glyphs &g = glyphs();
    width = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= g.known.size() || !g.known[code])
            return false;
        if (indexes) {
            indexes->append(g.index[code]);
            positions->append(QPointF(width, 0));
        }
        width += g.advance[code];
    }
    return true;
}

int ValueLabel::textWidth() const
{
    const QString text = valueSet_ ? QString() : this->text();
    qreal width = 0;
    if (!layOut(valueSet_ ? value() : QStringView(text), nullptr, nullptr, width))
        width = QFontMetricsF(font()).horizontalAdvance(text);
    return static_cast<int>(std::ceil(width));
}

bool ValueLabel::drawInto(QImage &, QPoint) const
{
    return false;
}

bool ValueLabel::setValue(std::string_view text)
{
    const Glyphs &g = glyphs();
    if (text.size() > value_.size())
        return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= g.known.size() || !g.known[std::size_t(c)])
            return false;
    std::copy(text.begin(), text.end(), value_.begin());
    valueSize_ = text.size();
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

QString ValueLabel::shownText() const
{
    return valueSet_ ? value().toString() : text();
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
        indexes_.clear();
        positions_.clear();
        const QString text = valueSet_ ? QString() : this->text();
        qreal width = 0;
        if (layOut(valueSet_ ? value() : QStringView(text), &indexes_, &positions_, width)) {
            const QRect inside = contentsRect();
            const qreal left =
                alignment() & Qt::AlignRight ? inside.right() + 1 - width : inside.left();
            QGlyphRun run;
            run.setRawFont(glyphs().font);
            run.setGlyphIndexes(indexes_);
            run.setPositions(positions_);
            painter.setPen(palette().color(foregroundRole()));
            painter.drawGlyphRun(QPointF(left, inside.top() + glyphs().ascent), run);
            return;
        }
    }
    QLabel::paintEvent(event);
}

void ValueLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        glyphs_.reset();
    QLabel::changeEvent(event);
}

} // namespace caromba
