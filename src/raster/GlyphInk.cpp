/*
 * Tabulates, once for a pen and background, the blended result of every coverage byte, so that
 * glyph loops can look pixels up.
 */
#include "raster/GlyphInk.h"

namespace caromba
{

GlyphInk::GlyphInk(QRgba64 pen, QRgba64 background)
    : givenPen(pen), givenBackground(background), pen(pen.toArgb32()),
      background(background.toArgb32())
{
    for (quint32 coverage = 0; coverage < source.size(); ++coverage) {
        source[coverage] = byteMul(this->pen, coverage);
        onBackground[coverage] = source[coverage] + byteMul(this->background, 255 - coverage);
        for (int channel = 0; channel < 3; ++channel) {
            // Red shifts by 16, green by 8 and blue by 0, so the three entries join by OR.
            const int shift = 16 - 8 * channel;
            channelsOnBackground[std::size_t(channel)][coverage] =
                interpolate((this->pen >> shift) & 0xff, (this->background >> shift) & 0xff,
                            coverage)
                << shift;
        }
        // Only red's table carries the opaque alpha; the OR brings it into the pixel.
        channelsOnBackground[0][coverage] |= 0xff000000;
    }
}

bool GlyphInk::fitsPixels() const
{
    return QRgba64::fromArgb32(pen) == givenPen &&
           QRgba64::fromArgb32(background) == givenBackground;
}

} // namespace caromba
