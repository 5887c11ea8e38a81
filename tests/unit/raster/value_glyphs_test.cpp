#include "raster/GlyphLine.h"
#include "raster/PixelFont.h"
#include "raster/ValueGlyphs.h"

#include "image_compare.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>

using namespace caromba;

namespace
{

// Straight into the image: grey glyphs, as Qt draws them for an image.
void paintImage(QImage &image, const std::function<void(QPainter &)> &draw)
{
    QPainter painter(&image);
    draw(painter);
}

QFont saverFont()
{
    return pixelFont(QStringLiteral("Arial"), 12);
}

QRgba64 colour(QRgb rgb)
{
    return QRgba64::fromArgb32(rgb);
}

struct Colours {
    const char *name;
    QRgb pen;
    QRgb background;
};

const Colours colourCases[] = {
    {"black on the button face", qRgb(0, 0, 0), qRgb(0xef, 0xef, 0xef)},
    {"white on black", qRgb(255, 255, 255), qRgb(0, 0, 0)},
    {"blue on ochre", qRgb(0x1f, 0x5a, 0xa0), qRgb(0xc8, 0x96, 0x32)},
};

// A line composed from the masks is what Qt draws of the same glyphs, pixel for pixel, at
// every fraction of a pixel the line may start at, for each colour, and inside a clip it
// leaves everything outside alone.
TEST(ValueGlyphsTest, ComposesALineAsQtDrawsIt)
{
    const ValueGlyphs glyphs(saverFont(), paintImage);
    const QString texts[] = {QStringLiteral("-1234.56"), QStringLiteral("1111.11"),
                             QStringLiteral("0123456789-+.,")};
    const QRect clips[] = {QRect(0, 0, 120, 30), QRect(13, 9, 20, 5)};
    for (const Colours &c : colourCases) {
        const GlyphInk *ink = glyphs.ink(colour(c.pen), colour(c.background));
        ASSERT_TRUE(ink) << c.name;
        for (const QString &text : texts)
            for (const int phase : {0, 1, 17, 32, 63})
                for (const QRect &clip : clips) {
                    SCOPED_TRACE(std::string(c.name) + ", " + text.toStdString() + ", phase " +
                                 std::to_string(phase) + ", clip width " +
                                 std::to_string(clip.width()));
                    const QPointF topLeft(5 + phase / 64.0, 7);
                    QImage drawn(120, 30, QImage::Format_RGB32);
                    drawn.fill(c.background);
                    QImage composed = drawn.copy();
                    {
                        QPainter painter(&drawn);
                        painter.setClipRect(clip);
                        painter.setPen(QColor::fromRgb(c.pen));
                        QList<quint32> indexes;
                        QList<QPointF> positions;
                        glyphs.drawRun(painter, topLeft, text, indexes, positions);
                    }
                    std::array<PlacedGlyph, LongestValueLine> line;
                    glyphs.place(topLeft.x(), text, line.data());
                    const std::span placed(line.data(), std::size_t(text.size()));
                    glyphs.findInk(placed);
                    glyphs.compose(PixelRows(composed), clip, int(topLeft.y()), placed, *ink);
                    EXPECT_EQ(differingPixels(composed, drawn), 0);
                }
    }
}

// Only lines of the font's value characters are measured, as Qt measures them; a colour
// finer than a pixel holds has no ink, as Qt would not draw it so.
TEST(ValueGlyphsTest, TakesOnlyWhatItDrawsExactly)
{
    const QFont font = saverFont();
    const ValueGlyphs glyphs(font, paintImage);
    qreal width = 0;
    ASSERT_TRUE(glyphs.measure(u"-1234.56", width));
    EXPECT_EQ(width, QFontMetricsF(font).horizontalAdvance(QStringLiteral("-1234.56")));
    EXPECT_FALSE(glyphs.measure(u"NAN", width));
    EXPECT_FALSE(glyphs.measure(u"1.5E+10", width));
    EXPECT_FALSE(glyphs.measure(u"1\u00b72", width));
    EXPECT_FALSE(glyphs.ink(QRgba64::fromRgba64(0x1234, 0x5678, 0x9abc, 0xffff), colour(0)));
    EXPECT_EQ(glyphs.ink(colour(0), colour(0xffffff)), glyphs.ink(colour(0), colour(0xffffff)));
}

TEST(ValueGlyphsTest, IsSharedByTheSameFont)
{
    const std::shared_ptr<const ValueGlyphs> a = ValueGlyphs::of(saverFont(), paintImage);
    EXPECT_EQ(ValueGlyphs::of(saverFont(), paintImage), a);
    EXPECT_NE(ValueGlyphs::of(pixelFont(QStringLiteral("Arial"), 13), paintImage), a);
}

struct LineFixture {
    ValueGlyphs glyphs{saverFont(), paintImage};
    const GlyphInk &ink = *glyphs.ink(colour(0), colour(qRgb(0xef, 0xef, 0xef)));
    QRect box{17, 9, 40, 15};
    QImage target = blank();

    static QImage blank()
    {
        QImage image(150, 40, QImage::Format_RGB32);
        image.fill(qRgb(0x12, 0x34, 0x56));
        return image;
    }
    // The text right-aligned in the box, as the saver's panels place their values.
    QPointF topLeft(QStringView text, const QRect &in) const
    {
        qreal width = 0;
        glyphs.measure(text, width);
        return {in.right() + 1 - width, qreal(in.top())};
    }
    QRect draw(GlyphLine &line, QImage &into, const QRect &in, QStringView text, bool onlyChanged)
    {
        QRect changed;
        line.draw(glyphs, ink, into, in, topLeft(text, in), text, onlyChanged, changed);
        return changed;
    }
};

// Drawn again over what it drew, a line writes only where its characters changed, and
// ends as the new line drawn whole; at another place, into other memory or after it was
// told to forget, it draws whole.
TEST(GlyphLineTest, RedrawsOnlyWhatChanged)
{
    LineFixture f;
    QImage whole = f.target.copy();
    GlyphLine other;
    EXPECT_EQ(f.draw(other, whole, f.box, u"302.18", false), f.box);

    GlyphLine line;
    f.draw(line, f.target, f.box, u"302.17", false);
    const QImage before = f.target.copy(); // not shared, so that target keeps its memory
    const QRect changed = f.draw(line, f.target, f.box, u"302.18", true);
    EXPECT_EQ(differingPixels(f.target, whole), 0);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_LT(changed.width(), f.box.width() / 2);
    ASSERT_NO_FATAL_FAILURE(assertChangesWithin(before, f.target, changed));
    EXPECT_TRUE(f.draw(line, f.target, f.box, u"302.18", true).isEmpty());

    const QRect moved = f.box.translated(50, 0);
    EXPECT_EQ(f.draw(line, f.target, moved, u"302.17", true), moved);
    QImage elsewhere = f.target.copy();
    EXPECT_EQ(f.draw(line, elsewhere, moved, u"302.18", true), moved);
    line.forget();
    EXPECT_EQ(f.draw(line, elsewhere, moved, u"302.18", true), moved);
}

// A box over the target's edges writes only its part inside; one wholly outside writes
// nothing.
TEST(GlyphLineTest, WritesNothingOutsideTheTarget)
{
    const QRect boxes[] = {QRect(-23, -6, 40, 15), QRect(130, 30, 40, 15), QRect(-100, 5, 40, 15),
                           QRect(30, 2000000000, 40, 15)};
    for (const QRect &box : boxes) {
        SCOPED_TRACE(std::to_string(box.x()) + "," + std::to_string(box.y()));
        LineFixture f;
        GlyphLine line;
        QImage drawn = f.target.copy();
        const QRect changed = f.draw(line, drawn, box, u"-1234.56", false);
        EXPECT_EQ(changed, box.intersected(f.target.rect()));
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (!changed.contains(x, y)) {
                    ASSERT_EQ(drawn.pixel(x, y), f.target.pixel(x, y)) << x << "," << y;
                }
    }
}

} // namespace
