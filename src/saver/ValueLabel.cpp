/*
 * Shows a number either through Qt's painting or straight into an image's memory, placing the text
 * by the same shared glyphs in both. A value taken by setValue lives in a fixed array beside its
 * measured width, and QLabel's own text lags behind it until syncText; measuring and drawing go by
 * whichever of the two is current. Drawing into memory takes colours and geometry from a cached
 * Look and keeps in drawn_ what it last left in the target. A resize or a change of palette, style
 * or font drops the Look, and a font change drops the glyphs too.
 */
#include "saver/ValueLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRgba64>
#include <QWidget>
#include <cmath>
#include <cstddef>
#include <functional>
#include <tuple>

namespace caromba
{

namespace
{
// A widget that only draws what it is given, so that masks and probes are drawn as labels
// are, through a widget.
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
    // A reference, not a copy: the function must outlive the canvas, as it does in drawAsWidget,
    // where the canvas is a local.
    const std::function<void(QPainter &)> &draw_;
};

void drawAsWidget(QImage &image, const std::function<void(QPainter &)> &draw)
{
    Canvas canvas(draw);
    canvas.resize(image.size());
    // No render flags: without DrawWindowBackground the image keeps what it held, and only what
    // draw paints is added.
    canvas.render(&image, QPoint(), QRegion(), {});
}
} // namespace

ValueLabel::ValueLabel(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ValueLabel::~ValueLabel() = default;

const ValueGlyphs &ValueLabel::glyphs() const
{
    // Looked up on first use and again after a font change has reset it, so a reference returned
    // earlier must not be kept across one.
    if (!glyphs_)
        glyphs_ = ValueGlyphs::of(font(), drawAsWidget);
    return *glyphs_;
}

QPointF ValueLabel::textTopLeft(Qt::Alignment alignment, const QRect &inside, qreal width)
{
    // QRect::right() is the last pixel inside, hence the + 1: with left 0 and width 50 it is 49,
    // and a text 18.5 wide starts at 50 - 18.5 = 31.5. Any alignment without AlignRight starts at
    // the left, and the text stands at the top in every case.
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
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and
        // pass the test.
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
        value[i] = char16_t(text[i]);
    }
    qreal width = 0;
    // Laid out by the glyphs alone, or not at all.
    if (!glyphs().measure(QStringView(value.data(), qsizetype(text.size())), width))
        return false;
    // The members change only after every check has passed, so a refused text leaves the former
    // value whole. No repaint is asked for here.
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
    // Cleared first, so that whatever setText sets off already goes by QLabel's text. value()
    // still works, as it reads the array and its size without asking the flag.
    valueSet_ = false;
    setText(value().toString());
}

QStringView ValueLabel::value() const
{
    return QStringView(value_.data(), qsizetype(valueSize_));
}

// The view points into value_ or into the caller's text, so text must live as long as the view is
// used.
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
        // Confined to this block so that it has ended before QLabel::paintEvent opens its own
        // painter on the same widget.
        QPainter painter(this);
        const QWidget *under = parentWidget();
        if (under) {
            // Puts the origin at the parent's top-left corner, so that a patterned brush runs on
            // without a seam: a label at (30, 10) gets (-30, -10).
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
        drawn_.forget();
        return false;
    };
    Look &look = this->look(!onlyChanged);
    const ValueGlyphs &font = glyphs();
    if (!look.plain || !GlyphLine::takes(target))
        return refuse();
    QString text;
    const QStringView shown = this->shown(text);
    qreal width = valueWidth_;
    // A value from setValue already fits and has its width, so measuring is skipped for it; the
    // length test is there for QLabel's text.
    if (std::size_t(shown.size()) > LongestValueLine || (!valueSet_ && !font.measure(shown, width)))
        return refuse();
    // Two kinds of nothing: an empty optional means not asked yet, a null pointer inside it means
    // asked and refused. The refusal is thus remembered and not looked up again for each value.
    if (!look.ink)
        look.ink = font.ink(look.pen, look.background);
    if (!*look.ink)
        return refuse();
    drawn_.draw(font, **look.ink, target, QRect(at, look.size),
                QPointF(at) + textTopLeft(look.alignment, look.inside, width), shown, onlyChanged,
                changed);
    return true;
}

ValueLabel::Look &ValueLabel::look(bool fresh) const
{
    if (look_ && !fresh)
        return *look_;
    const QWidget *under = parentWidget();
    const QPalette::ColorRole penRole = foregroundRole();
    const QPalette::ColorRole backgroundRole = under ? under->backgroundRole() : QPalette::NoRole;
    // When parent, roles and alignment still match, the cached look stays, with the ink already
    // found for it.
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
    // Without a parent there is no known background: plain stays false and draw refuses.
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
    // The look holds the label's size and contents rectangle, which are now out of date.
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
        // Reset before the measuring below, so that glyphs() looks up the new font; measure then
        // renews valueWidth_, which still belongs to the old one.
        glyphs_.reset();
        drawn_.forget(); // its glyphs are gone
        // A value the new font cannot lay out goes the general way.
        if (valueSet_ && !glyphs().measure(value(), valueWidth_))
            syncText();
    }
    QLabel::changeEvent(event);
}

} // namespace caromba
