#pragma once

#include <QPushButton>

class QShortcut;

namespace caromba
{

// A push button with a picture. Its kind gives a standard picture and role: Ok is the
// window's default button (Enter), Cancel its cancel button (Esc) with the caption
// "Cancel", Help only a picture. A glyph of its own is one bitmap holding up to four
// square images side by side: the first shows while enabled, the second while disabled;
// the colour of the bottom left pixel is transparent.
class BitButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(Kind kind READ kind WRITE setKind)
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph)
public:
    enum Kind { Custom, Ok, Cancel, Help };
    Q_ENUM(Kind)

    explicit BitButton(QWidget *parent = nullptr);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);

    // The file of the glyph bitmap, usually a resource.
    QString glyph() const { return glyph_; }
    void setGlyph(const QString &path);

private:
    Kind kind_ = Custom;
    QString glyph_;
    QShortcut *escape_ = nullptr;
};

} // namespace caromba
