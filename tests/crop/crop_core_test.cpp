// Pure logic of area cropping: corner ordering, crop size, drag direction, area mode on
// a surface of its own, and where the stamped text goes.
#include "crop/AreaMode.h"
#include "core/PixelsImage.h"
#include "crop/CropGeometry.h"
#include "crop/TextPosition.h"
#include "support/NumberedBitmap.h"

#include <gtest/gtest.h>
#include <optional>

// Follows a drag from its corner points to the finished crop without a window or a screen. The
// table tests check the pure functions for ordering, band rectangles, rounding and text position
// against worked numbers. The AreaModeOnSurface tests drive AreaMode through press, move and
// release; it inverts its bands on BandsShown, which records them, and reports the release through
// a callback that notes what was still showing. cut then takes the pixels from the surface's
// frozen copy.
struct OrderCase {
    QPoint down, up;
    TRect ordered;
    QSize size;
};

class OrderedSelection : public testing::TestWithParam<OrderCase> {};

// The size is the plain difference of the corners, 20 - 10 by 9 - 5, so right and bottom lie just
// outside the crop. A click without movement therefore gives 0 by 0, not one pixel.
TEST_P(OrderedSelection, OrdersCornersAndSizesWithoutPlusOne)
{
    const OrderCase &c = GetParam();
    const TRect r = orderedRect(c.down, c.up);
    EXPECT_EQ(r.Left, c.ordered.Left);
    EXPECT_EQ(r.Top, c.ordered.Top);
    EXPECT_EQ(r.Right, c.ordered.Right);
    EXPECT_EQ(r.Bottom, c.ordered.Bottom);
    EXPECT_EQ(rectSize(r), c.size);
}

// The rows cover a drag down to the right, its reverse, one with only the horizontal direction
// reversed, a click, and a flat line that keeps its width of 1279 with height 0.
INSTANTIATE_TEST_SUITE_P(Table, OrderedSelection, testing::Values(
    OrderCase{{10, 5}, {20, 9}, {10, 5, 20, 9}, {10, 4}},
    OrderCase{{20, 9}, {10, 5}, {10, 5, 20, 9}, {10, 4}},
    OrderCase{{20, 5}, {10, 9}, {10, 5, 20, 9}, {10, 4}},
    OrderCase{{7, 7}, {7, 7}, {7, 7, 7, 7}, {0, 0}},
    OrderCase{{0, 3}, {1279, 3}, {0, 3, 1279, 3}, {1279, 0}}));

// The rectangle is deliberately not ordered: Left and Top are where the drag began, Right and
// Bottom where it went. One axis going back is enough, as in 10 to 30 across but 10 to 9 down.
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
    // Dragged left from 100 to 40, the band starts at the smaller x and is 60 wide.
    EXPECT_EQ(bandPixels({100, 120, 40, 250}), QRect(40, 120, 60, 130));
    EXPECT_EQ(bandPixels({100, 120, 100, 120}), QRect(100, 120, 0, 0));
    // Bands from one press point to different move points never coincide.
    EXPECT_NE(bandPixels({100, 100, 110, 110}), bandPixels({100, 100, 90, 90}));
}

namespace {
// A surface that keeps the bands showing as inversion leaves them: a rectangle inverted
// twice is gone.
struct BandsShown final : BandSurface {
    std::optional<Bitmap> frozen;
    QList<QRect> shown;
    // Counts drawing and removing alike, which tells a band drawn and removed from one never
    // drawn; shown is empty in both cases.
    int inversions = 0;

    void invertBand(const QRect &pixels) override
    {
        ++inversions;
        // Only an exactly equal rectangle cancels an earlier one. If AreaMode removed a band with
        // slightly different corners, both would stay in the list and the test would fail.
        if (!shown.removeOne(pixels))
            shown.append(pixels);
    }
    // Null until a test sets frozen; the pointer leads into this object's own bitmap.
    const Bitmap *frozenCopy() const override { return frozen ? &*frozen : nullptr; }
};

struct AreaModeOnSurface : testing::Test {
    BandsShown surface;
    int releases = 0;
    QList<QRect> shownAtRelease;
    // Declared last because members are built in order: area takes a reference to surface, and its
    // callback writes to the two members above.
    AreaMode area{surface, [this] {
                      ++releases;
                      // A copy of the list at the moment of the call, since the state after
                      // release returns could not show which came first.
                      shownAtRelease = surface.shown;
                  }};
};
} // namespace

TEST_F(AreaModeOnSurface, BandFollowsThePointerAndGoesBeforeTheCallBack)
{
    area.move({30, 30});
    EXPECT_TRUE(surface.shown.isEmpty()); // no band before a press
    area.press({20, 10});
    // The press draws an empty band at once, so the first move already has one to remove.
    EXPECT_EQ(surface.shown, QList<QRect>{QRect(20, 10, 0, 0)});
    EXPECT_TRUE(area.selection().dragging);
    area.move({60, 40});
    EXPECT_EQ(surface.shown, QList<QRect>{QRect(20, 10, 40, 30)});
    area.move({5, 70}); // over to the left: drawing and removing still pair up
    // The press point stays fixed at (20, 10) while the pointer crosses it: x runs from 5 to 20
    // and y from 10 to 70.
    EXPECT_EQ(surface.shown, QList<QRect>{QRect(5, 10, 15, 60)});
    area.move({90, 70});
    EXPECT_EQ(surface.shown, QList<QRect>{QRect(20, 10, 70, 60)});
    area.release({90, 70});
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(shownAtRelease.isEmpty());
    EXPECT_FALSE(area.selection().dragging);
    EXPECT_FALSE(area.drawnBackwards());
    const TRect r = area.cropRect();
    // QRect built from two points includes both, hence the - 1: right 90 becomes 89 and the width
    // is again 70.
    EXPECT_EQ(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), QRect(20, 10, 70, 60));
}

TEST_F(AreaModeOnSurface, ASecondPressStartsAFreshBand)
{
    area.press({100, 100});
    area.move({300, 200});
    // There was no release before this press, so the old band of 200 by 100 must be removed here
    // or it would stay on the surface.
    area.press({300, 200});
    EXPECT_EQ(surface.shown, QList<QRect>{QRect(300, 200, 0, 0)});
    area.release({300, 200});
    EXPECT_TRUE(surface.shown.isEmpty());
    EXPECT_EQ(rectSize(area.cropRect()), QSize(0, 0));
}

TEST_F(AreaModeOnSurface, ReleaseWithoutPressDrawsNothingAndStillCallsBack)
{
    area.release({40, 40});
    EXPECT_EQ(surface.inversions, 0);
    EXPECT_EQ(releases, 1);
    area.press({10, 10});
    area.reset(); // the surface is shown afresh: no band is left to remove
    area.move({50, 50});
    area.release({50, 50});
    // The single inversion is the press. After reset, neither the move nor the release may invert
    // anything, since removing a band that is no longer there would draw it.
    EXPECT_EQ(surface.inversions, 1);
}

// The direction looks at the last move, the cut at the release point; a band drawn
// backwards still gives its ordered rectangle, for a caller that takes any direction.
TEST_F(AreaModeOnSurface, DirectionFromTheLastMoveCutFromTheReleaseOrdered)
{
    surface.frozen = numbered(64, 48, 24);
    area.press({50, 40});
    area.move({90, 90});
    area.release({10, 20});
    // The last move went right and down from the press, so the drag counts as forwards although
    // the release lies up and to the left.
    EXPECT_FALSE(area.drawnBackwards());
    const Bitmap crop = area.cut(16);
    // The corners (50, 40) and (10, 20) are put in order first, giving 40 by 20 from (10, 20).
    ASSERT_EQ(crop.width(), 40);
    ASSERT_EQ(crop.height(), 20);
    EXPECT_EQ(crop.pixels.format(), formatForDepth(16));
    // Qt converts the same part to the crop's format, so the comparison covers the change of depth
    // as well as the place.
    const QImage expected =
        imageOf(surface.frozen->pixels.copy(10, 20, 40, 20)).convertToFormat(imageFormat(crop.pixels.format()));
    EXPECT_EQ(imageOf(crop.pixels), expected);

    area.press({50, 40});
    // One pixel to the left of the press is enough, and the release further right does not undo
    // it.
    area.move({49, 60});
    area.release({60, 60});
    EXPECT_TRUE(area.drawnBackwards());
}

TEST_F(AreaModeOnSurface, CutWithoutAFrozenCopyIsWhite)
{
    area.press({2, 3});
    area.release({6, 5});
    // frozenCopy gives null here, yet the crop must keep the size of the drag, 4 by 2, with every
    // pixel set.
    const Bitmap crop = area.cut(24);
    ASSERT_EQ(QSize(crop.width(), crop.height()), QSize(4, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(crop.pixels.pixel(x, y), qRgb(255, 255, 255));
}

// Only exact halves go to the even side, as 2.4999 and 2.5001 show. Below zero the rule is the
// same: -1.5 and -2.5 both give -2.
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

// Left and Top stay at 5 whatever the size. The fractions are rounded half to even, so a width of
// 10 gives 2.5 as 2 and 7.5 as 8. Bottom is the height less 30 and is not held at zero: 130 gives
// 100, but 10 gives -20.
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

// A point is 1/72 inch, so the pixels are points times resolution over 72: 12 * 96 / 72 = 16.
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
