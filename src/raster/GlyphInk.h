#pragma once

#include <QRgb>
#include <QRgba64>
#include <QtGlobal>
#include <array>
#include <cstddef>

namespace caromba
{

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

// A channel between two by a coverage byte, rounded as Qt's drawhelper rounds it.
constexpr quint32 interpolate(quint32 to, quint32 from, quint32 coverage)
{
    const quint32 t = to * coverage + from * (255 - coverage);
    return (t + (t >> 8) + 0x80) >> 8;
}

// A pen on a plain background, as given and as RGB32 pixels, with what Qt's drawhelper
// makes of each coverage byte: the pen times it, the pen blended by it onto the background
// (most glyph pixels, where no other glyph drew before), and the same for each channel of
// subpixel glyphs.
struct GlyphInk {
    GlyphInk(QRgba64 pen, QRgba64 background);

    QRgba64 givenPen;
    QRgba64 givenBackground;
    QRgb pen;
    QRgb background;
    std::array<quint32, 256> source{};
    std::array<quint32, 256> onBackground{};
    std::array<std::array<quint32, 256>, 3> channelsOnBackground{};

    // Whether the colours as given are what a pixel holds, not finer.
    bool fitsPixels() const;
};

// Grey glyphs, as Qt's drawhelper blends them: the pen times the coverage plus the pixel
// under it times what is left.
struct GreyGlyphs {
    static constexpr std::size_t bytes = 1;

    static void blend(quint32 *pixels, const uchar *coverage, qint64 count, const GlyphInk &ink)
    {
        for (qint64 i = 0; i < count; ++i)
            pixels[i] = ink.source[coverage[i]] + byteMul(pixels[i], 255u - coverage[i]);
    }

    // The same over pixels known to show the plain background.
    static void blendOnBackground(quint32 *pixels, const uchar *coverage, qint64 count,
                                  const GlyphInk &ink)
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

    static void blend(quint32 *pixels, const uchar *coverage, qint64 count, const GlyphInk &ink)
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
                                  const GlyphInk &ink)
    {
        const auto &[red, green, blue] = ink.channelsOnBackground;
        for (qint64 i = 0; i < count; ++i, coverage += bytes)
            pixels[i] = red[coverage[0]] | green[coverage[1]] | blue[coverage[2]];
    }
};

} // namespace caromba
