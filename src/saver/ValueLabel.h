#pragma once

#include <QLabel>
#include <QStringView>
#include <array>
#include <memory>
#include <string_view>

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

    // Shows a value without QLabel's text machinery, for a label whose pixels are drawn
    // with drawInto: measuring and drawing take it, QLabel's text follows on syncText.
    // False, changing nothing, when the text holds anything but digits, signs and
    // separators of the label's font.
    bool setValue(std::string_view text);
    // QLabel's text becomes the value shown, if one was set.
    void syncText();
    // What the label shows: the value set, else QLabel's text.
    QString shownText() const;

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
    // Lays text out into indexes_ and positions_ (pen positions from the start of the
    // line) and gives its width; false when the text needs the general layout.
    bool layOut(QStringView text, QList<quint32> *indexes, QList<QPointF> *positions,
                qreal &width) const;
    QStringView value() const;

    // Shared by every value label of the same font.
    mutable std::shared_ptr<const Glyphs> glyphs_;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
    std::array<char16_t, 64> value_{};
    std::size_t valueSize_ = 0;
    bool valueSet_ = false; // value_ is shown, QLabel's text lags
};

} // namespace caromba
