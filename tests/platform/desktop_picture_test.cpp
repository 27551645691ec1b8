// Where the primary screen lies in a picture of the whole desktop taken at one scale.
#include "platform/portal/DesktopPicture.h"

#include <gtest/gtest.h>

namespace {

struct AreaCase {
    const char *name;
    QList<double> scales; // of every screen
    QRect desktop;        // logical bounding rectangle of all screens
    QRect screen;         // logical rectangle of the screen looked for
    QRect area;           // where it lies in the picture
    DesktopLayout layout = DesktopLayout::Logical;
};

const AreaCase areaCases[] = {
    {"one screen", {1.0}, {0, 0, 1280, 800}, {0, 0, 1280, 800}, {0, 0, 1280, 800}},
    {"one screen at scale 2", {2.0}, {0, 0, 640, 400}, {0, 0, 640, 400}, {0, 0, 1280, 800}},
    {"right of a screen at the same scale", {1.0, 1.0}, {0, 0, 2560, 800}, {1280, 0, 1280, 800},
     {1280, 0, 1280, 800}},
    {"at scale 2 right of one at scale 1", {1.0, 2.0}, {0, 0, 1920, 800}, {1280, 0, 640, 400},
     {2560, 0, 1280, 800}},
    {"at scale 1 right of one at scale 2: enlarged", {2.0, 1.0}, {0, 0, 1920, 800}, {640, 0, 1280, 800},
     {1280, 0, 2560, 1600}},
    {"below and left of the desktop's origin", {1.0, 1.0}, {-1280, -200, 2560, 1000}, {-1280, 0, 1280, 800},
     {0, 200, 1280, 800}},
    {"fractional scale: edges rounded", {1.5, 1.0}, {0, 0, 2134, 800}, {1281, 0, 853, 533},
     {1922, 0, 1279, 800}},
    // GNOME Shell's layout in physical pixels: a screen at scale 2 is as large in the
    // layout as in the picture.
    {"physical layout: at scale 2 right of one at scale 1", {1.0, 2.0}, {0, 0, 3840, 1200}, {1920, 0, 1920, 1200},
     {1920, 0, 1920, 1200}, DesktopLayout::Physical},
    {"physical layout: one screen at scale 2", {2.0}, {0, 0, 1920, 1200}, {0, 0, 1920, 1200},
     {0, 0, 1920, 1200}, DesktopLayout::Physical},
};

class ScreenArea : public testing::TestWithParam<AreaCase> {};

TEST_P(ScreenArea, IsTheScreensLogicalRectangleAtThePicturesScale)
{
    const AreaCase &c = GetParam();
    const QRect area = screenInDesktopPicture(c.desktop, c.screen, desktopPictureScale(c.scales, c.layout));
    EXPECT_EQ(area.x(), c.area.x());
    EXPECT_EQ(area.y(), c.area.y());
    EXPECT_EQ(area.width(), c.area.width());
    EXPECT_EQ(area.height(), c.area.height());
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScreenArea, testing::ValuesIn(areaCases),
                         [](const testing::TestParamInfo<AreaCase> &test) {
                             std::string name = test.param.name;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(DesktopPictureScale, IsTheSharpestScreensAndOneWithoutScreens)
{
    EXPECT_EQ(desktopPictureScale({}), 1.0);
    EXPECT_EQ(desktopPictureScale({1.0}), 1.0);
    EXPECT_EQ(desktopPictureScale({1.0, 2.0, 1.5}), 2.0);
    EXPECT_EQ(desktopPictureScale({1.25}), 1.25);
    EXPECT_EQ(desktopPictureScale({1.0, 2.0}, DesktopLayout::Physical), 1.0);
}

} // namespace
