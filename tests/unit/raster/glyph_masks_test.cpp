#include "raster/GlyphMasks.h"

#include <QImage>
#include <QPoint>
#include <gtest/gtest.h>
#include <vector>

using namespace caromba;

namespace
{

struct Row {
    int x;
    int y;
    std::vector<int> coverage; // red bytes, or red, green and blue
};

std::vector<Row> rowsOf(const GlyphMask &mask, bool channels)
{
    std::vector<Row> rows;
    mask.forEach(channels ? 3 : 1, [&](const GlyphStretch &stretch, const uchar *coverage) {
        rows.push_back({stretch.x, stretch.y, {}});
        for (int i = 0; i < stretch.length * (channels ? 3 : 1); ++i)
            rows.back().coverage.push_back(coverage[i]);
    });
    return rows;
}

bool operator==(const Row &a, const Row &b)
{
    return a.x == b.x && a.y == b.y && a.coverage == b.coverage;
}

// A shot as a glyph's is drawn, white on black: covered pixels in two rows, with an
// uncovered one between two covered ones, and an empty row between them.
QImage shot()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setPixel(3, 1, qRgb(40, 50, 60));
    image.setPixel(5, 1, qRgb(255, 255, 255));
    image.setPixel(2, 3, qRgb(7, 8, 9));
    return image;
}

// A mask keeps, row by row, the stretch from the first covered pixel to the last with
// every pixel's coverage between, placed from the pen's pixel and the line's top, and the
// rectangle they cover; each character and phase keeps its own.
TEST(GlyphMasksTest, KeepsEachCoveredRowFromItsFirstToItsLastPixel)
{
    GlyphMasks masks(3, 64);
    EXPECT_FALSE(masks.find(1, 5));
    const GlyphMask grey = masks.add(1, 5, shot(), QPoint(4, 2), false);
    EXPECT_EQ(grey.left(), -2);
    EXPECT_EQ(grey.top(), -1);
    EXPECT_EQ(grey.right(), 1);
    EXPECT_EQ(grey.bottom(), 1);
    EXPECT_EQ(rowsOf(grey, false), (std::vector<Row>{{-1, -1, {40, 0, 255}}, {-2, 1, {7}}}));

    const GlyphMask subpixel = masks.add(2, 5, shot(), QPoint(0, 0), true);
    EXPECT_EQ(rowsOf(subpixel, true),
              (std::vector<Row>{{3, 1, {40, 50, 60, 0, 0, 0, 255, 255, 255}}, {2, 3, {7, 8, 9}}}));

    // Found again after others were made, which may have moved the arena.
    const std::vector<Row> again = rowsOf(masks.add(0, 63, shot(), QPoint(4, 2), false), false);
    const std::optional<GlyphMask> found = masks.find(1, 5);
    ASSERT_TRUE(found);
    EXPECT_EQ(rowsOf(*found, false), again);
    EXPECT_FALSE(masks.find(1, 6));
    EXPECT_FALSE(masks.find(0, 5));
}

TEST(GlyphMasksTest, AGlyphWithoutCoverageIsEmpty)
{
    GlyphMasks masks(1, 64);
    QImage blank(5, 5, QImage::Format_RGB32);
    blank.fill(Qt::black);
    const GlyphMask mask = masks.add(0, 0, blank, QPoint(2, 2), false);
    EXPECT_TRUE(mask.empty());
    EXPECT_TRUE(rowsOf(mask, false).empty());
}

} // namespace
