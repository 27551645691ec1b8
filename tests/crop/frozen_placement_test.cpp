// Where an output's own picture lies on the selection's frozen copy of a layout whose
// outputs have scales of their own, and rectangles mapped between the two.
#include "crop/FrozenPlacement.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *name;
    QRect logical;    // the output's part, on the layout
    int pictureWidth; // its own device pixels across
    QRect covered;    // the copy's, on the layout
    qreal copyScale;
    QRect onPicture;
    QRect onCopy;
};

const Case kCases[] = {
    // Beside an output at 1.5: the copy is at 1.5, the scale-1 output's pixels doubled and
    // a half.
    {"a scale-1 output on a copy at 1.5", {0, 0, 1280, 800}, 1280, {0, 0, 2560, 800}, 1.5, {40, 32, 212, 156},
     {60, 48, 318, 234}},
    {"the 1.5 output beside it", {1280, 0, 1280, 800}, 1920, {0, 0, 2560, 800}, 1.5, {60, 48, 318, 234},
     {1980, 48, 318, 234}},
    {"a scale-1 output on a copy at 2", {0, 0, 1280, 800}, 1280, {0, 0, 1920, 800}, 2, {40, 32, 212, 156},
     {80, 64, 424, 312}},
    // One lower than the other, on a layout that does not start at 0, 0.
    {"a scale-2 output below one at 1.25", {924, 20, 640, 400}, 1280, {-100, -100, 1664, 760}, 2, {80, 64, 424, 312},
     {2128, 304, 424, 312}},
    // Edges that fall between the copy's pixels are rounded, each on its own.
    {"an output at 1.5 on a copy at 2", {0, 0, 1280, 800}, 1920, {0, 0, 1280, 800}, 2, {1, 2, 4, 5},
     {1, 3, 6, 6}},
    {"one output, the copy itself", {0, 0, 1280, 800}, 1920, {0, 0, 1280, 800}, 1.5, {7, 9, 11, 13}, {7, 9, 11, 13}},
};

} // namespace

TEST(FrozenPlacement, MapsTheOutputsPixelsOntoTheCopy)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const FrozenPlacement placement = FrozenPlacement::of(c.logical, c.pictureWidth, c.covered, c.copyScale);
        EXPECT_EQ(placement.onCopy(c.onPicture), c.onCopy);
    }
}

TEST(FrozenPlacement, MapsTheCopysPixelsBackOntoTheOutputs)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const FrozenPlacement placement = FrozenPlacement::of(c.logical, c.pictureWidth, c.covered, c.copyScale);
        // Where the copy has at least the picture's pixels, every rectangle comes back.
        if (placement.factor >= 1) {
            EXPECT_EQ(placement.onPicture(c.onCopy), c.onPicture);
        }
    }
    // A window that lies across the seam: its part on the second output begins before it.
    const FrozenPlacement second = FrozenPlacement::of({1280, 0, 1280, 800}, 1920, {0, 0, 2560, 800}, 1.5);
    EXPECT_EQ(second.onPicture(QRect(1800, 30, 300, 90)), QRect(-120, 30, 300, 90));
}

namespace {

struct ScreenCase {
    const char *name;
    QRect geometry; // Qt's rectangle of the screen
    qreal ratio;    // the scale it draws at
    ScreenPixels pixels;
    QRect devicePixels;
    QSize fullScreen;
};

const ScreenCase kScreens[] = {
    {"a logical layout at 1", {1280, 0, 1280, 800}, 1, ScreenPixels::Scaled, {1280, 0, 1280, 800}, {1280, 800}},
    {"a logical layout at 2", {640, 0, 640, 400}, 2, ScreenPixels::Scaled, {1280, 0, 1280, 800}, {640, 400}},
    {"a logical layout at 1.5", {0, 0, 1280, 800}, 1.5, ScreenPixels::Scaled, {0, 0, 1920, 1200}, {1280, 800}},
    // GNOME Shell's physical layout: a monitor at 2 beside one at 1 has its own pixels on
    // the layout, and a window full-screen on it is half of them.
    {"a physical layout, the monitor at 2 beside one at 1", {1920, 0, 1920, 1200}, 2, ScreenPixels::Laid,
     {1920, 0, 1920, 1200}, {960, 600}},
    {"a physical layout, the primary at 2", {0, 0, 1920, 1200}, 2, ScreenPixels::Laid, {0, 0, 1920, 1200},
     {960, 600}},
    {"a physical layout at 1", {0, 0, 1920, 1200}, 1, ScreenPixels::Laid, {0, 0, 1920, 1200}, {1920, 1200}},
};

} // namespace

TEST(FrozenPlacement, PlacesEachScreenInTheDevicePixelsOfItsLayout)
{
    for (const ScreenCase &c : kScreens) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screenDevicePixels(c.geometry, c.ratio, c.pixels), c.devicePixels);
        EXPECT_EQ(fullScreenSize(c.geometry, c.ratio, c.pixels), c.fullScreen);
    }
}
