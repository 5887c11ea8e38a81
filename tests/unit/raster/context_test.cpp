/*
 * Checks that drawing through WindowContext and Bitmap touches the right pixels, and that
 * WindowSurface reports what changed. The window tests follow one path: a Bitmap is selected into
 * a MemoryContext, a clip region is set on the WindowContext, blit or fill draws on the surface,
 * and takeChanged hands over the changed area and starts afresh. They therefore call takeChanged
 * once before the drawing they measure. Expected pixels come from the source pattern or from a
 * plain QImage painted pixel by pixel.
 */
#include "raster/Bitmap.h"
#include "raster/MemoryContext.h"
#include "raster/Region.h"
#include "raster/WindowContext.h"
#include "raster/WindowSurface.h"

#include "image_compare.h"
#include "test_pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace caromba;

namespace
{

TEST(WindowContextTest, BlackFillPaintsAndReportsOnlyWhatIsNotBlackYet)
{
    WindowSurface surface;
    surface.resize(64, 48);
    // Drops what resizing reported, so that the next call tells of the drawing alone.
    surface.takeChanged();
    const Bitmap backdrop = pattern(64, 48, 1);
    const Region disc = Region::ellipse(10, 10, 30, 30);
    {
        WindowContext dc(surface);
        MemoryContext memory(dc);
        // The context is given a pointer, so the bitmap is declared outside the block and outlives
        // it.
        memory.select(&backdrop);
        dc.selectClip(disc);
        dc.blit(QRect(0, 0, 64, 48), memory, QPoint(0, 0));
    }
    // The blit covers the whole surface, yet only the pixels inside the clip count as changed.
    EXPECT_EQ(surface.takeChanged(), disc.toQRegion());
    EXPECT_EQ(surface.image().pixel(20, 20), backdrop.image().pixel(20, 20));
    EXPECT_EQ(surface.image().pixel(2, 2), Black);
    {
        WindowContext dc(surface);
        // The second ellipse is the first moved 10 to the right. All outside it is filled, but
        // only the left part of the disc still had colour, so only that part may be reported.
        dc.fill(Region::rect(0, 0, 64, 48).subtracted(Region::ellipse(20, 10, 40, 30)), Black);
    }
    const Region erased = disc.subtracted(Region::ellipse(20, 10, 40, 30));
    EXPECT_EQ(surface.takeChanged(), erased.toQRegion());
    {
        WindowContext dc(surface);
        // The first fill clears what is left of the disc, the overlap of the two ellipses. The
        // second finds everything black and must add nothing, so the count below is that of the
        // overlap.
        dc.fill(Region::rect(0, 0, 64, 48), Black);
        dc.fill(Region::rect(0, 0, 64, 48), Black);
    }
    EXPECT_EQ(pixelsIn(surface.takeChanged()), disc.subtracted(erased).pixelCount());
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(surface.image().pixel(x, y), Black);
}

TEST(WindowContextTest, DrawingFarOutsideIsClippedAway)
{
    WindowSurface surface;
    surface.resize(32, 32);
    surface.takeChanged();
    const Bitmap backdrop = pattern(32, 32, 2);
    {
        WindowContext dc(surface);
        MemoryContext memory(dc);
        memory.select(&backdrop);
        // This clip lies wholly off the surface, so the blit after it must draw nothing.
        dc.selectClip(Region::ellipse(-30000, -30000, -29000, -29000));
        dc.blit(QRect(0, 0, 32, 32), memory, QPoint(0, 0));
        dc.selectClip(Region::ellipse(20, 20, 60, 60));
        // Target and source start at the same far corner, so a pixel still takes its colour from
        // the same place in the backdrop: (30, 30) from (30, 30).
        dc.blit(QRect(-5000, -5000, 90000, 90000), memory, QPoint(-5000, -5000));
        // The band starts at row 40, below the 32 rows of the surface, so it must leave both the
        // pixels and the reported area alone.
        dc.fill(Region::rect(-70000, 40, 70000, 90), qRgb(1, 2, 3));
    }
    const Region expected = Region::ellipse(20, 20, 60, 60).intersected(Region::rect(0, 0, 32, 32));
    EXPECT_EQ(surface.takeChanged(), expected.toQRegion());
    EXPECT_EQ(surface.image().pixel(30, 30), backdrop.image().pixel(30, 30));
}

// A window context over a surface must paint exactly what plain fills and copies of the
// whole regions would, while it skips what is black already.
TEST(WindowContextTest, PaintsTheSameAsPlainDrawing)
{
    constexpr int W = 80, H = 60;
    // A fixed seed gives the same steps on every run, so the step number in a failure is enough to
    // find it again.
    std::mt19937 random(11);
    // The range goes beyond the 80 x 60 surface on every side, so discs lie inside, across the
    // edges and fully outside.
    std::uniform_int_distribution<int> coordinate(-30, 100);
    const Bitmap backdrops[2] = {pattern(W, H, 3), pattern(W, H, 200)};
    WindowSurface surface;
    surface.resize(W, H);
    QImage model(W, H, QImage::Format_RGB32);
    model.fill(Black);
    for (int step = 0; step < 300; ++step) {
        surface.takeChanged();
        const int l = coordinate(random), t = coordinate(random);
        // A size of 0 is included on purpose: an empty disc draws nothing as a clip, and leaves
        // the whole surface to be blackened in the second case.
        const int size = std::uniform_int_distribution<int>(0, 50)(random);
        const Region disc = Region::ellipse(l, t, l + size, t + size);
        const QImage before = surface.image().copy();
        {
            WindowContext dc(surface);
            // Each case draws through the window context and then repeats the same change on the
            // model with Region::contains, which takes no shortcut for pixels that are black
            // already.
            switch (random() % 3) {
            case 0: {
                MemoryContext memory(dc);
                const Bitmap &source = backdrops[random() % 2];
                memory.select(&source);
                dc.selectClip(disc);
                dc.blit(QRect(0, 0, W, H), memory, QPoint(0, 0));
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        if (disc.contains(x, y))
                            model.setPixel(x, y, source.image().pixel(x, y));
                break;
            }
            case 1: {
                const Region rest = Region::rect(0, 0, W, H).subtracted(disc);
                dc.fill(rest, Black);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        if (rest.contains(x, y))
                            model.setPixel(x, y, Black);
                break;
            }
            default:
                dc.fill(disc, qRgb(9, 99, 199));
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        if (disc.contains(x, y))
                            model.setPixel(x, y, qRgb(9, 99, 199));
            }
        }
        ASSERT_EQ(surface.image(), model) << step;
        const QRegion changed = surface.takeChanged();
        // A fatal failure inside a helper returns only from that helper; the macro makes it end
        // this test too, instead of repeating for the remaining steps.
        ASSERT_NO_FATAL_FAILURE(assertChangesWithin(before, model, changed)) << step;
    }
}

TEST(BitmapTest, CopiesFillsAndTextAreClipped)
{
    const Bitmap tile = pattern(10, 6, 5);
    Bitmap b;
    b.setSize(25, 9);
    b.fillRect(QRect(-100, -100, 1000, 1000), qRgb(0, 128, 128));
    // Only 5 columns and 5 rows of the tile fit: 25 - 20 and 9 - 4.
    b.copyRect(QPoint(20, 4), tile, QRect(0, 0, 10, 6));
    // Here the first 3 columns and 2 rows are cut off, so canvas pixel (0, 0) shows tile pixel (3,
    // 2) and the tile ends before x = 7 and y = 4.
    b.copyRect(QPoint(-3, -2), tile, QRect(0, 0, 10, 6));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 25; ++x) {
            QRgb want = qRgb(0, 128, 128);
            if (x >= 20 && y >= 4)
                want = tile.image().pixel(x - 20, y - 4);
            else if (x < 7 && y < 4)
                want = tile.image().pixel(x + 3, y + 2);
            ASSERT_EQ(b.image().pixel(x, y), want) << x << "," << y;
        }

    Bitmap canvas;
    canvas.setSize(300, 40);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    // Smoothed edges would mix the two colours and break the exact colour check below.
    font.setStyleStrategy(QFont::NoAntialias);
    const QRgb red = qRgb(200, 0, 0), aqua = qRgb(0, 255, 255);
    canvas.drawText(QPoint(0, 0), QStringLiteral("Wide text that runs on"), font, red, aqua);
    canvas.drawText(QPoint(250, 30), QStringLiteral("clipped at the edges"), font, red, aqua);
    // Inside each text's box only the background and the plain text colour, nothing
    // blended; outside them the canvas is untouched.
    const QFontMetrics metrics(font, &canvas.image());
    const QRect first(0, 0, metrics.horizontalAdvance(QStringLiteral("Wide text that runs on")),
                      metrics.height());
    // The box reaches past the right and bottom edges, where only 50 columns and 10 rows exist.
    // The text has to be at least 50 pixels wide, or untouched black would enter the set.
    const QRect second(250, 30, 100, metrics.height());
    std::set<QRgb> colours;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x) {
            const QRgb pixel = canvas.image().pixel(x, y);
            if (first.contains(x, y) || second.contains(x, y))
                colours.insert(pixel);
            else
                ASSERT_EQ(pixel, Black) << x << "," << y;
        }
    // Equality asks for both colours to be present and for no third one, black included.
    EXPECT_EQ(colours, (std::set<QRgb>{aqua, red}));
    // The first text's background must end with the text and not run on to the edge of the canvas.
    EXPECT_EQ(canvas.image().pixel(299, 0), Black);
}

} // namespace
