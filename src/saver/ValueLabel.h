#pragma once

#include <QLabel>
#include <memory>

namespace caromba
{

// A label for a number that changes in every frame. It covers its own background, so
// that a new value repaints the label alone and not the panel under it, and it measures
// and draws digits, signs and separators from advances and glyphs it looked up once for
// its font, without laying the text out anew. Any other character, or a font in which
// two of these characters do not simply add up side by side (kerning), takes QLabel's
// own way.
class ValueLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ValueLabel(QWidget *parent = nullptr);
    ~ValueLabel() override;

    // The width of the text shown, in whole pixels, as the font measures it.
    int textWidth() const;

    // Draws the label as it shows now into target with its top-left at `at`; false,
    // drawing nothing, when it cannot be drawn this way.
    bool drawInto(QImage &target, QPoint at) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Glyphs;
    static std::shared_ptr<const Glyphs> lookUp(const QFont &shown);
    const Glyphs &glyphs() const;
    // Lays the text out into indexes_ and positions_ (pen positions from the start of the
    // line) and gives its width; false when the text needs the general layout.
    bool layOut(QList<quint32> *indexes, QList<QPointF> *positions, qreal &width) const;

    // Shared by every value label of the same font.
    mutable std::shared_ptr<const Glyphs> glyphs_;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
};

} // namespace caromba
