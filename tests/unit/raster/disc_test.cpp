/*
 * Checks that Disc, a compact shape, behaves just as the Region of the same ellipse does: in its
 * pixels, in its contact test and when drawn. The first two tests compare shapes directly. The
 * last one draws frames on two equal surfaces through fillBlackOutside, selectClip and blit, keeps
 * a plain QImage in step as the model, and then compares the pixels and the reported changes.
 * Disc::inscribed gives an optional that is unset for a side above MaxSide, so it has to be tested
 * or known to fit before use.
 */
#include "raster/Disc.h"
#include "raster/MemoryContext.h"
#include "raster/Region.h"
#include "raster/WindowContext.h"
#include "raster/WindowSurface.h"

#include "image_compare.h"
#include "test_pictures.h"

#include <gtest/gtest.h>
#include <random>

using namespace caromba;

namespace
{

// Bounds for toRegion wide enough to cut nothing off the discs used here.
const QRect everywhere(-Region::Limit, -Region::Limit, 2 * Region::Limit, 2 * Region::Limit);

// A disc is the ellipse's region wherever it lies and whatever its size, so drawing and
// the contact test keep one rasterisation.
TEST(DiscTest, IsTheEllipseRegionAndMeetsWhereRegionsMeet)
{
    std::mt19937 random(5);
    // Sides may be 0, so empty discs are compared as well.
    std::uniform_int_distribution<int> place(-300, 300), side(0, 230);
    for (int i = 0; i < 3000; ++i) {
        const int l = place(random), t = place(random);
        const int r = l + side(random), b = t + side(random);
        const std::optional<Disc> disc = Disc::inscribed(l, t, r, b);
        ASSERT_TRUE(disc);
        const Region region = Region::ellipse(l, t, r, b);
        ASSERT_EQ(disc->toRegion(everywhere), region) << l << "," << t << "," << r << "," << b;
        // The second rectangle is shifted by up to 150 either way while sides go up to 230, so the
        // pairs both overlap and miss each other.
        const int l2 = l + place(random) / 2, t2 = t + place(random) / 2;
        const int r2 = l2 + side(random), b2 = t2 + side(random);
        const Region other = Region::ellipse(l2, t2, r2, b2);
        // The contact test has to agree with the pixels: two discs meet exactly when their regions
        // share at least one.
        ASSERT_EQ(disc->intersects(*Disc::inscribed(l2, t2, r2, b2)),
                  !region.intersected(other).isEmpty());
    }
    // Two different answers: too large a side gives no disc at all, while a width of 0 gives a
    // disc that exists and holds no pixel.
    EXPECT_FALSE(Disc::inscribed(0, 0, Disc::MaxSide + 1, 10));
    EXPECT_TRUE(Disc::inscribed(5, 5, 5, 20)->isEmpty());
}

// Shapes are kept up to MaxSide on each side, larger discs are left to regions, and an
// empty rectangle either way gives the empty disc.
TEST(DiscTest, KeepsShapesUpToItsLargestSide)
{
    constexpr int Max = Disc::MaxSide;
    EXPECT_TRUE(Disc::inscribed(5, 5, 20, 5)->isEmpty());
    // A bottom edge above the top one counts as empty too, not as an error.
    EXPECT_TRUE(Disc::inscribed(5, 5, 20, 4)->isEmpty());
    EXPECT_FALSE(Disc::inscribed(0, 0, Max + 1, 10));
    EXPECT_FALSE(Disc::inscribed(0, 0, 10, Max + 1));
    // The largest square, and strips one pixel thick at full length. QRect::right() is the last
    // column inside, hence the + 1 for the outer edge: the first rectangle spans -7 to Max - 7.
    for (const QRect &rect : {QRect(-7, 3, Max, Max), QRect(0, 0, Max, 1), QRect(0, 0, 1, Max)}) {
        const std::optional<Disc> disc =
            Disc::inscribed(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
        ASSERT_TRUE(disc) << rect.width() << "x" << rect.height();
        EXPECT_EQ(disc->toRegion(everywhere),
                  Region::ellipse(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1));
    }
}

// Frames of discs and black around them paint what the same fills and copies of regions
// would; the surface reports exactly what they changed, and as rectangles, few of them,
// covering it.
TEST(DiscTest, DiscFramesPaintAndReportAsRegionsDo)
{
    constexpr int W = 160, H = 120;
    const Bitmap backdrops[2] = {pattern(W, H, 7), pattern(W, H, 170)};
    struct Mode {
        const char *name;
        bool erase; // Normal: black around both discs; else they pile up, as in Trails
    };
    for (const Mode mode : {Mode{"normal", true}, Mode{"trails", false}}) {
        // Seeded anew for each mode, so both go through the same frames and differ only in the
        // erasing.
        std::mt19937 random(3);
        std::uniform_int_distribution<int> place(-40, 150), side(10, 60);
        // Both surfaces get the same drawing; one is asked for the exact changed region, the other
        // for rectangles.
        WindowSurface surface, rects;
        surface.resize(W, H);
        rects.resize(W, H);
        surface.takeChanged();
        rects.takeChangedRects();
        QImage model(W, H, QImage::Format_RGB32);
        model.fill(Black);
        Disc last[2];
        for (int frame = 0; frame < 400; ++frame) {
            const QImage before = model.copy();
            for (int i = 0; i < 2; ++i) {
                const int l = place(random), t = place(random), s = side(random);
                // Adding 0 or 1 to the width gives round discs and slightly wide ones. The largest
                // side is 61, well within what the first test shows to fit, so the optional is
                // used unchecked.
                const Disc disc = *Disc::inscribed(l, t, l + s + int(random() % 2), t + s);
                const Region area = disc.toRegion(QRect(0, 0, W, H));
                for (WindowSurface *target : {&surface, &rects}) {
                    WindowContext dc(*target);
                    MemoryContext memory(dc);
                    memory.select(&backdrops[i]);
                    if (mode.erase) {
                        // Black goes everywhere except the new place of this disc and the present
                        // place of the other one, so the old place is erased without a moment in
                        // which the other disc is gone.
                        const std::array<Disc, 2> keep{disc, last[1 - i]};
                        dc.fillBlackOutside(keep);
                    }
                    dc.selectClip(disc);
                    dc.blit(QRect(0, 0, W, H), memory, QPoint(0, 0));
                }
                const Region other = last[1 - i].toRegion(QRect(0, 0, W, H));
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        // The disc just drawn lies on top. A pixel of the other disc outside it
                        // keeps what it had, even if that came from this disc's earlier place,
                        // because the black fill spares it.
                        if (area.contains(x, y))
                            model.setPixel(x, y, backdrops[i].image().pixel(x, y));
                        else if (mode.erase && !other.contains(x, y))
                            model.setPixel(x, y, Black);
                    }
                // Set only after both surfaces are drawn, since the next disc needs this place as
                // the one to keep.
                last[i] = disc;
            }
            ASSERT_EQ(surface.image(), model) << mode.name << " " << frame;
            const QRegion changed = surface.takeChanged();
            // A span owns nothing, so the rectangles are read before the next frame draws on the
            // surface.
            const std::span<const QRect> covering = rects.takeChangedRects();
            ASSERT_LE(covering.size(), WindowSurface::MaxRects);
            QRegion covered;
            for (const QRect &r : covering)
                covered += r;
            // Checked in one direction only: the rectangles may cover more than what changed, but
            // no changed pixel may be left out.
            ASSERT_TRUE(changed.subtracted(covered).isEmpty()) << mode.name << " " << frame;
            ASSERT_NO_FATAL_FAILURE(assertChangesWithin(before, model, changed))
                << mode.name << " " << frame;
        }
    }
}

} // namespace
