/*
 * Compares Region with a plain reference: a shape is expanded into a set of single pixels, which
 * must equal a set built pixel by pixel from the inscribed-ellipse rule or by splitting and
 * joining such sets. Rectangles too large to expand are probed at chosen points and rows instead.
 * Besides holding the right pixels, regions must have one form, so that equality of two regions
 * means equality of their pixels however they were made, and few bands. Coordinates are half-open:
 * the right and bottom edges lie just outside.
 */
#include "raster/Region.h"

#include "case_name.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <utility>

using namespace caromba;

namespace
{

using Pixels = std::set<std::pair<int, int>>;

// The inscribed-ellipse rule, pixel by pixel, for rectangles small enough for 128 bits.
bool inEllipse(int x, int y, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
{
    // dx and dy are twice the distance from the pixel's centre to the rectangle's, which keeps
    // half pixels whole; the ellipse equation is then multiplied by w * w * h * h, so nothing is
    // divided or rounded. In a 4 by 4 rectangle, pixel (0, 0) has dx = dy = -3 and gives 9 * 16 +
    // 9 * 16 = 288 > 256, outside; pixel (1, 0) gives 160, inside. A side of 60001 makes the
    // product about 1.3e19, more than a signed 64-bit number holds.
    const __int128 w = r - l, h = b - t;
    const __int128 dx = 2 * x + 1 - l - r, dy = 2 * y + 1 - t - b;
    return x >= l && x < r && y >= t && y < b && dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
}

// The set swallows duplicates, so bands or spans that overlapped would not show here; comparing
// pixelCount() with the set's size reveals them.
Pixels pixelsOf(const Region &region)
{
    Pixels pixels;
    for (std::size_t i = 0; i < region.bandCount(); ++i) {
        const Region::Band band = region.band(i);
        for (int y = band.top; y < band.bottom; ++y)
            for (const Region::Span &s : band.spans)
                for (int x = s.left; x < s.right; ++x)
                    pixels.insert({x, y});
    }
    return pixels;
}

struct Rect {
    int l, t, r, b;
};

class EllipseTest : public ::testing::TestWithParam<Rect>
{
};

TEST_P(EllipseTest, HoldsExactlyThePixelsOfTheInscribedEllipse)
{
    const Rect c = GetParam();
    const Region region = Region::ellipse(c.l, c.t, c.r, c.b);
    Pixels expected;
    for (int y = c.t - 1; y <= c.b; ++y)
        for (int x = c.l - 1; x <= c.r; ++x)
            if (inEllipse(x, y, c.l, c.t, c.r, c.b))
                expected.insert({x, y});
    EXPECT_EQ(pixelsOf(region), expected);
    EXPECT_EQ(region.pixelCount(), std::int64_t(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Rects, EllipseTest,
                         ::testing::Values(Rect{0, 0, 50, 50}, Rect{0, 0, 51, 51},
                                           Rect{3, 5, 203, 205}, Rect{-7, 3, 10, 9},
                                           Rect{0, 0, 1, 1}, Rect{0, 0, 2, 2}, Rect{0, 0, 1, 9},
                                           Rect{10, 10, 40, 11}, Rect{-120, -80, -20, 20},
                                           Rect{32700, 32700, 32767, 32767}),
                         [](const auto &info) {
                             // GoogleTest wants unique names of letters, digits and underscores;
                             // the four edges together tell the cases apart.
                             const Rect c = info.param;
                             return "From" + caseNumber(c.l) + "_" + caseNumber(c.t) + "To" +
                                    caseNumber(c.r) + "_" + caseNumber(c.b);
                         });

TEST(RegionTest, SmallDiscIsTheKnownShape)
{
    // dx, dy in {-3, -1, 1, 3}: the corners (dx^2 + dy^2 = 18 > 16) and the pixels next to
    // them along the edges (10 <= 16 stays) decide.
    const Region disc = Region::ellipse(0, 0, 4, 4);
    // Rows 1 and 2 have the same span and share a band, so four rows give three bands, and 2 + 4 +
    // 4 + 2 pixels make 12.
    ASSERT_EQ(disc.bandCount(), 3u);
    EXPECT_EQ(disc.row(0).size(), 1u);
    EXPECT_EQ(disc.row(0)[0], (Region::Span{1, 3}));
    EXPECT_EQ(disc.row(1)[0], (Region::Span{0, 4}));
    EXPECT_EQ(disc.row(2)[0], (Region::Span{0, 4}));
    EXPECT_EQ(disc.row(3)[0], (Region::Span{1, 3}));
    EXPECT_EQ(disc.pixelCount(), 12);
}

TEST(RegionTest, EmptyRectanglesGiveEmptyRegions)
{
    // An edge equal to its opposite or before it leaves nothing. In the last case right minus
    // left, wrapped to 32 bits, would be 1, and the rectangle would pass for one a pixel wide.
    for (const Rect c : {Rect{0, 0, 0, 10}, Rect{0, 0, 10, 0}, Rect{5, 5, 4, 10}, Rect{5, 5, 10, 4},
                         Rect{INT_MAX, 0, INT_MIN, 10}}) {
        EXPECT_TRUE(Region::ellipse(c.l, c.t, c.r, c.b).isEmpty());
        EXPECT_TRUE(Region::rect(c.l, c.t, c.r, c.b).isEmpty());
    }
    EXPECT_TRUE(Region().isEmpty());
    EXPECT_TRUE(Region().row(0).empty());
    EXPECT_FALSE(Region().contains(0, 0));
}

TEST(RegionTest, HugeRectanglesDoNotOverflowAndStayBounded)
{
    // Too large for inEllipse, whose product would pass 128 bits, so points are probed: what is
    // kept runs from -Limit up to, but not including, Limit.
    const Region whole = Region::ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_TRUE(whole.contains(0, 0));
    EXPECT_TRUE(whole.contains(Region::Limit - 1, -Region::Limit));
    EXPECT_FALSE(whole.contains(Region::Limit, 0));
    EXPECT_TRUE(Region::rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX).contains(-5, 7));

    // Far beyond every 16-bit coordinate: nothing of it is kept.
    EXPECT_TRUE(Region::ellipse(1 << 20, 0, (1 << 20) + 100, 100).isEmpty());

    // Row edges of a large disc, from the rule itself.
    const int l = -30000, t = -30000, r = 30001, b = 30001;
    const Region disc = Region::ellipse(l, t, r, b);
    for (int y : {t, t + 1, t + 37, -1, 0, 12345, b - 1}) {
        int first = l;
        // These scans have no bound of their own. They end because the width is odd: column 0 has
        // dx = 0 and lies inside in each row of the disc. For the top row, dx * dx may reach
        // 60001² - 60000² = 120001 with dx = 2 * x, so x runs from -173 to 173 and the span is
        // {-173, 174}.
        while (!inEllipse(first, y, l, t, r, b))
            ++first;
        int last = r - 1;
        while (!inEllipse(last, y, l, t, r, b))
            --last;
        ASSERT_EQ(disc.row(y).size(), 1u) << y;
        EXPECT_EQ(disc.row(y)[0], (Region::Span{first, last + 1})) << y;
    }
}

// An ellipse made only within a clip holds the same pixels as the whole one cut to it.
// Below the middle row its rows narrow, so each row's edge lies right of the last one's.
TEST(RegionTest, AClippedEllipseHoldsItsPixelsWithinTheClip)
{
    const Rect e{-40, 10, 61, 90};
    const QRect clips[] = {
        QRect(-100, 50, 300, 100), // below the middle row
        QRect(-100, 0, 300, 45),   // above it
        QRect(-100, 70, 300, 5),   // a few rows of the lower half
        QRect(-20, 30, 40, 100),   // its left edge cut off
        QRect(0, 49, 5, 3),        // around the middle
        QRect(100, 0, 10, 10),     // beside it
    };
    for (const QRect &clip : clips) {
        Pixels expected;
        // QRect's bottom() and right() are the last row and column inside, hence <= here, unlike
        // the half-open edges of Region.
        for (int y = clip.top(); y <= clip.bottom(); ++y)
            for (int x = clip.left(); x <= clip.right(); ++x)
                if (inEllipse(x, y, e.l, e.t, e.r, e.b))
                    expected.insert({x, y});
        const Region region = Region::ellipse(e.l, e.t, e.r, e.b, clip);
        EXPECT_EQ(pixelsOf(region), expected) << clip.x() << "," << clip.y();
        EXPECT_EQ(region, Region::ellipse(e.l, e.t, e.r, e.b).intersected(Region::rect(clip)));
    }
}

// A random shape in a small window: rectangles and ellipses joined.
Region randomShape(std::mt19937 &random)
{
    // Halving gives sides from -3 to 20, so some parts are empty or reversed, and no part reaches
    // past pixel 59. With zero parts the shape itself is empty.
    std::uniform_int_distribution<int> coordinate(-6, 40);
    Region shape;
    const int parts = std::uniform_int_distribution<int>(0, 4)(random);
    for (int i = 0; i < parts; ++i) {
        const int l = coordinate(random), t = coordinate(random);
        const int r = l + coordinate(random) / 2, b = t + coordinate(random) / 2;
        shape = shape.united(random() % 2 ? Region::ellipse(l, t, r, b) : Region::rect(l, t, r, b));
    }
    return shape;
}

TEST(RegionTest, SetOperationsAgreeWithPixelSets)
{
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        const Region a = randomShape(random), b = randomShape(random);
        const Pixels pa = pixelsOf(a), pb = pixelsOf(b);
        Pixels both, onlyA, either = pa;
        for (const auto &p : pa)
            (pb.count(p) ? both : onlyA).insert(p);
        either.insert(pb.begin(), pb.end());

        const Region i = a.intersected(b), d = a.subtracted(b), u = a.united(b);
        ASSERT_EQ(pixelsOf(i), both);
        ASSERT_EQ(pixelsOf(d), onlyA);
        ASSERT_EQ(pixelsOf(u), either);
        ASSERT_EQ(i.isEmpty(), both.empty());
        // One form for each set of pixels.
        ASSERT_EQ(u, b.united(a));
        ASSERT_EQ(i, b.intersected(a));
        // What b takes from a and what it leaves must join to a again, in the same form as a.
        ASSERT_EQ(d.united(i), a);

        const QRegion q = u.toQRegion();
        std::size_t inQ = 0;
        // The window is wider than the shapes can reach, -6 to 59, so a stray pixel just outside
        // them is noticed too.
        for (int y = -8; y < 64; ++y)
            for (int x = -8; x < 64; ++x) {
                ASSERT_EQ(u.contains(x, y), either.count({x, y}) == 1);
                inQ += q.contains(QPoint(x, y));
            }
        ASSERT_EQ(inQ, either.size());
        if (!u.isEmpty()) {
            QRect box;
            for (const auto &[x, y] : either)
                box |= QRect(x, y, 1, 1);
            ASSERT_EQ(u.boundingRect(), box);
        }
    }
}

TEST(RegionTest, RectangleMinusDiscsKeepsFewBands)
{
    // The background of a frame: its cost follows the discs, not the screen's height.
    const Region background = Region::rect(0, 0, 3840, 2160)
                                  .subtracted(Region::ellipse(100, 100, 300, 300))
                                  .subtracted(Region::ellipse(1000, 1500, 1200, 1700));
    // A disc 200 rows high adds at most 200 bands, and the plain rows above, between and below the
    // two discs add three: 403 at most.
    EXPECT_LE(background.bandCount(), 2u * 200 + 3);
    EXPECT_EQ(background.pixelCount(),
              3840 * 2160 - 2 * Region::ellipse(0, 0, 200, 200).pixelCount());
}

} // namespace
