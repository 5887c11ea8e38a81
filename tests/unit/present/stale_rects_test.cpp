#include "present/StaleRects.h"

#include <gtest/gtest.h>
#include <vector>

namespace caromba
{
namespace
{

std::vector<QRect> staleAfter(std::initializer_list<QRect> added)
{
    StaleRects stale;
    for (const QRect &rect : added)
        stale.add(rect);
    return {stale.rects().begin(), stale.rects().end()};
}

TEST(StaleRectsTest, ABallsRectanglesOfTwoFramesAreCopiedOnce)
{
    // Each ball's rectangle of the last frame and of this one, as a buffer held over a
    // frame lacks them: each pair becomes its bounding box.
    EXPECT_EQ(staleAfter({QRect(993, 762, 203, 202), QRect(981, 453, 152, 153),
                          QRect(996, 764, 203, 202), QRect(979, 450, 152, 153)}),
              (std::vector<QRect>{QRect(993, 762, 206, 204), QRect(979, 450, 154, 156)}));
}

TEST(StaleRectsTest, KeepsApartWhatTheBoundingBoxWouldCopyMoreOf)
{
    // Far apart, or crossing like a plus sign: their box is far more than the two.
    EXPECT_EQ(staleAfter({QRect(0, 0, 10, 10), QRect(100, 100, 10, 10)}),
              (std::vector<QRect>{QRect(0, 0, 10, 10), QRect(100, 100, 10, 10)}));
    EXPECT_EQ(staleAfter({QRect(0, 40, 100, 20), QRect(40, 0, 20, 100)}),
              (std::vector<QRect>{QRect(0, 40, 100, 20), QRect(40, 0, 20, 100)}));
    EXPECT_EQ(staleAfter({QRect(), QRect(5, 5, 0, 3)}), std::vector<QRect>{});
}

TEST(StaleRectsTest, ABufferHeldForLongLacksTheBoundingBoxOfAll)
{
    StaleRects stale;
    for (int k = 0; k <= int(StaleRects::Most); ++k)
        stale.add(QRect(k * 40, (k % 2) * 300, 10, 10));
    ASSERT_EQ(stale.rects().size(), 1u);
    EXPECT_EQ(stale.rects()[0], QRect(0, 0, int(StaleRects::Most) * 40 + 10, 310));
    stale.clear();
    EXPECT_TRUE(stale.empty());
}

} // namespace
} // namespace caromba
