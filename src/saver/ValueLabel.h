#pragma once

#include "raster/GlyphLine.h"
#include "raster/ValueGlyphs.h"

#include <QLabel>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

class QImage;

namespace caromba
{

// A label for a number that changes in every frame. It covers its own background, so
// that a new value repaints the label alone and not the panel under it, and it measures
// and draws digits, signs and separators from advances and glyphs it looked up once for
// its font, without laying the text out anew. Any other character, or a font in which
// two of these characters do not simply add up side by side (kerning), takes QLabel's
// own way. For a frame that reaches the screen without Qt's painting it can also draw
// itself straight into pixel memory, from glyph coverage it took once from Qt's own text
// drawing.
class ValueLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ValueLabel(QWidget *parent = nullptr);
    ~ValueLabel() override;

    // The width of the text shown, in whole pixels, as the font measures it.
    int textWidth() const;

    // Shows a value without QLabel's text machinery, for a label whose pixels are drawn
    // with drawInto: measuring and drawing take it, QLabel's text follows on syncText.
    // False, changing nothing, when the text holds anything but digits, signs and
    // separators of the label's font.
    bool setValue(std::string_view text);
    // QLabel's text becomes the value shown, if one was set.
    void syncText();
    // What the label shows: the value set, else QLabel's text.
    QString shownText() const;

    // Draws the label as it shows now, its background as its paintEvent fills it and its
    // text, into target (QImage::Format_RGB32, may wrap foreign memory) with the label's
    // top-left at `at`; false, drawing nothing, when it cannot be drawn this way (a
    // character other than the value characters, a kerning font, a background that is not
    // one plain colour), and the caller then renders the label with QWidget::render.
    bool drawInto(QImage &target, QPoint at) const;
    // As drawInto, but where the target still holds what drawInto or this last drew there,
    // only the characters that differ from it are drawn again; changed gets the rectangle
    // written, empty when nothing differs. It takes the colours and the alignment that
    // drawInto last found, or that a change of palette, font, style or size finds.
    bool redrawInto(QImage &target, QPoint at, QRect &changed) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const ValueGlyphs &glyphs() const;
    // Where a line of the given width starts inside the contents rectangle, by the label's
    // alignment.
    static QPointF textTopLeft(Qt::Alignment alignment, const QRect &inside, qreal width);
    QStringView value() const;
    // What the label shows, held in text when it is QLabel's text.
    QStringView shown(QString &text) const;
    bool draw(QImage &target, QPoint at, bool onlyChanged, QRect &changed) const;
    // The colours and the text's place that drawing into memory takes, looked up once for
    // each change of them: through the palette and the widget they cost more than a
    // value's drawing.
    struct Look {
        const QWidget *under = nullptr;
        QPalette::ColorRole penRole = QPalette::NoRole;
        QPalette::ColorRole backgroundRole = QPalette::NoRole;
        Qt::Alignment alignment;
        bool plain = false; // an opaque pen on one opaque colour
        QRgba64 pen{};
        QRgba64 background{};
        QRect inside;
        QSize size;
        std::optional<const GlyphInk *> ink; // once looked up; null when not exact
    };
    // fresh: the roles and the alignment are asked again, which nothing announces.
    Look &look(bool fresh) const;

    // Shared by every value label of the same font.
    mutable std::shared_ptr<const ValueGlyphs> glyphs_;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
    std::array<char16_t, LongestValueLine> value_{};
    std::size_t valueSize_ = 0;
    bool valueSet_ = false; // value_ is shown, QLabel's text lags
    qreal valueWidth_ = 0;
    // What draw last left in a target, for drawing only what a new value changes.
    mutable GlyphLine drawn_;
    mutable std::optional<Look> look_;
};

} // namespace caromba
