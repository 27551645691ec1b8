// Pure logic of area cropping: corner ordering, crop size, drag direction, the block
// copy, and where the stamped text goes.
#include "crop/CropGeometry.h"
#include "crop/TextPosition.h"

#include <gtest/gtest.h>

struct OrderCase {
    QPoint down, up;
    TRect ordered;
    QSize size;
};

class OrderSelection : public testing::TestWithParam<OrderCase> {};

TEST_P(OrderSelection, OrdersCornersAndSizesWithoutPlusOne)
{
    const OrderCase &c = GetParam();
    const TRect r = orderedRect(c.down, c.up);
    EXPECT_EQ(r.Left, c.ordered.Left);
    EXPECT_EQ(r.Top, c.ordered.Top);
    EXPECT_EQ(r.Right, c.ordered.Right);
    EXPECT_EQ(r.Bottom, c.ordered.Bottom);
    EXPECT_EQ(rectSize(r), c.size);
}

INSTANTIATE_TEST_SUITE_P(Table, OrderSelection, testing::Values(
    OrderCase{{10, 5}, {20, 9}, {10, 5, 20, 9}, {10, 4}},
    OrderCase{{20, 9}, {10, 5}, {10, 5, 20, 9}, {10, 4}},
    OrderCase{{20, 5}, {10, 9}, {10, 5, 20, 9}, {10, 4}},
    OrderCase{{7, 7}, {7, 7}, {7, 7, 7, 7}, {0, 0}},
    OrderCase{{0, 3}, {1279, 3}, {0, 3, 1279, 3}, {1279, 0}}));

TEST(DrawnBackwards, OnlyLeftOrUpwardsFailsEqualPasses)
{
    EXPECT_FALSE(drawnBackwards({10, 10, 20, 20}));
    EXPECT_FALSE(drawnBackwards({10, 10, 10, 10}));
    EXPECT_FALSE(drawnBackwards({10, 10, 10, 30}));
    EXPECT_TRUE(drawnBackwards({10, 10, 9, 30}));
    EXPECT_TRUE(drawnBackwards({10, 10, 30, 9}));
    EXPECT_TRUE(drawnBackwards({10, 10, 0, 0}));
}

TEST(BandPixels, EachBandItsOwnRectangleWhicheverWay)
{
    EXPECT_EQ(bandPixels({100, 120, 300, 250}), QRect(100, 120, 200, 130));
    EXPECT_EQ(bandPixels({100, 120, 40, 250}), QRect(40, 120, 60, 130));
    EXPECT_EQ(bandPixels({100, 120, 100, 120}), QRect(100, 120, 0, 0));
    // Bands from one press point to different move points never coincide.
    EXPECT_NE(bandPixels({100, 100, 110, 110}), bandPixels({100, 100, 90, 90}));
}

namespace {
Bitmap numbered(int w, int h, int depth)
{
    Bitmap b = makeBitmap(w, h, depth);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.pixels.setPixel(x, y, depth <= 8 ? uint((x + 3 * y) % 16)
                                               : qRgb(x * 7 % 256, y * 11 % 256, (x ^ y) % 256));
    return b;
}
} // namespace

class CopyBlock : public testing::TestWithParam<int> {};

TEST_P(CopyBlock, CopiesExactlyTheSourceRectangleInEveryDepth)
{
    const int depth = GetParam();
    const Bitmap source = numbered(40, 30, depth);
    Bitmap target = makeBitmap(12, 7, depth);
    copyBlock(target, source, {5, 9, 17, 16});
    ASSERT_EQ(target.pixels.format(), formatForDepth(depth));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(target.pixels.pixel(x, y), source.pixels.pixel(5 + x, 9 + y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Depths, CopyBlock, testing::Values(8, 16, 24, 32));

TEST(CopyBlock, LeavesTargetWhereTheSourceEnds)
{
    const Bitmap source = numbered(20, 10, 24);
    Bitmap target = makeBitmap(8, 4, 24);
    copyBlock(target, source, {16, 8, 24, 12});
    EXPECT_EQ(target.pixels.pixel(0, 0), source.pixels.pixel(16, 8));
    EXPECT_EQ(target.pixels.pixel(3, 1), source.pixels.pixel(19, 9));
    EXPECT_EQ(target.pixels.pixel(4, 0), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixels.pixel(0, 2), qRgb(255, 255, 255));
}

TEST(CopyBlock, EmptyTargetStaysEmpty)
{
    Bitmap target = makeBitmap(0, 0, 24);
    copyBlock(target, numbered(10, 10, 24), {3, 3, 3, 3});
    EXPECT_TRUE(target.isEmpty());
    EXPECT_EQ(target.depth, 24);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {7.5, 8},
                                            {2.4999, 2}, {2.5001, 3}, {-0.5, 0}, {-1.5, -2},
                                            {-2.5, -2}, {-2.6, -3}, {0.0, 0}};
    for (const auto &[value, rounded] : cases)
        EXPECT_EQ(roundHalfEven(value), rounded) << value;
}

struct PositionCase {
    int width, height;
    int left, quarter, half, threeQuarters;
    int top, middle, bottom;
};

class TextPositions : public testing::TestWithParam<PositionCase> {};

TEST_P(TextPositions, FollowTheButtons)
{
    const PositionCase &c = GetParam();
    EXPECT_EQ(textX(TextStart::Left, c.width), c.left);
    EXPECT_EQ(textX(TextStart::Quarter, c.width), c.quarter);
    EXPECT_EQ(textX(TextStart::Half, c.width), c.half);
    EXPECT_EQ(textX(TextStart::ThreeQuarters, c.width), c.threeQuarters);
    EXPECT_EQ(textY(TextPlace::Top, c.height), c.top);
    EXPECT_EQ(textY(TextPlace::Middle, c.height), c.middle);
    EXPECT_EQ(textY(TextPlace::Bottom, c.height), c.bottom);
}

INSTANTIATE_TEST_SUITE_P(Table, TextPositions, testing::Values(
    PositionCase{10, 10, 5, 2, 5, 8, 5, 5, -20},
    PositionCase{200, 130, 5, 50, 100, 150, 5, 65, 100},
    PositionCase{6, 5, 5, 2, 3, 4, 5, 2, -25},   // 1.5 -> 2, 4.5 -> 4, 2.5 -> 2
    PositionCase{14, 3, 5, 4, 7, 10, 5, 2, -27}, // 3.5 -> 4, 10.5 -> 10, 1.5 -> 2
    PositionCase{0, 0, 5, 0, 0, 0, 5, 0, -30}));

TEST(PointsToPixels, NearestPixelAtTheScreensResolution)
{
    EXPECT_EQ(pointsToPixels(12, 96), 16);
    EXPECT_EQ(pointsToPixels(8, 96), 11);  // 10.67
    EXPECT_EQ(pointsToPixels(10, 96), 13); // 13.33
    EXPECT_EQ(pointsToPixels(9, 96), 12);  // 12.0
    EXPECT_EQ(pointsToPixels(3, 84), 4);   // 3.5 rounds up
    EXPECT_EQ(pointsToPixels(10, 120), 17); // 16.67
    EXPECT_EQ(pointsToPixels(8, 144), 16);
}
