// Where the primary screen lies in a picture of the whole desktop taken at one scale, and
// each screen's part of a picture of several, for a frozen copy shown on each.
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

// The frozen copy of the whole desktop is one picture at the sharpest screen's scale: a
// screen of lower scale is enlarged in it, so its part is not where its own device pixels
// would put it.
struct PartsCase {
    const char *name;
    std::vector<LaidOutScreen> screens;
    DesktopLayout layout;
    QRect area; // on the picture
    std::vector<ScreenPart> parts;
};

const PartsCase partsCases[] = {
    {"at scale 1 left of one at 2: enlarged",
     {{"A", {0, 0, 1280, 800}, 1, 1}, {"B", {1280, 0, 640, 400}, 2, 2}},
     DesktopLayout::Logical,
     {0, 0, 3840, 1600},
     {{"A", {0, 0, 1280, 800}, {0, 0, 2560, 1600}, {1280, 800}},
      {"B", {1280, 0, 640, 400}, {2560, 0, 1280, 800}, {1280, 800}}}},
    {"at scale 1 right of one at 2, the desktop not at 0, 0",
     {{"A", {-640, -100, 640, 400}, 2, 2}, {"B", {0, 0, 1280, 800}, 1, 1}},
     DesktopLayout::Logical,
     {0, 0, 3840, 1800},
     {{"A", {0, 0, 640, 400}, {0, 0, 1280, 800}, {1280, 800}},
      {"B", {640, 100, 1280, 800}, {1280, 200, 2560, 1600}, {1280, 800}}}},
    // GNOME Shell's physical layout: the screen drawn at 2 has its own pixels in the
    // layout, while its programs are told twice as many.
    {"physical layout: drawn at 2 right of one at 1",
     {{"A", {0, 0, 1920, 1200}, 1, 1}, {"B", {1920, 0, 1920, 1200}, 1, 2}},
     DesktopLayout::Physical,
     {0, 0, 3840, 1200},
     {{"A", {0, 0, 1920, 1200}, {0, 0, 1920, 1200}, {1920, 1200}},
      {"B", {1920, 0, 1920, 1200}, {1920, 0, 1920, 1200}, {1920, 1200}}}},
    // Where every screen's device pixels are its place on the picture, or the copy is
    // one screen's, no parts.
    {"two screens at one scale",
     {{"A", {0, 0, 640, 400}, 2, 2}, {"B", {640, 0, 640, 400}, 2, 2}},
     DesktopLayout::Logical,
     {0, 0, 2560, 800},
     {}},
    {"the screen of lower scale alone",
     {{"A", {0, 0, 1280, 800}, 1, 1}, {"B", {1280, 0, 640, 400}, 2, 2}},
     DesktopLayout::Logical,
     {0, 0, 2560, 1600},
     {}},
    {"an area that cuts a screen",
     {{"A", {0, 0, 1280, 800}, 1, 1}, {"B", {1280, 0, 640, 400}, 2, 2}},
     DesktopLayout::Logical,
     {100, 0, 3000, 800},
     {}},
};

TEST(ScreenPartsOfPicture, AreEachScreensPlaceOnTheCopyAndItsOwnPixels)
{
    for (const PartsCase &c : partsCases) {
        SCOPED_TRACE(c.name);
        QRect desktop;
        QList<double> scales;
        for (const LaidOutScreen &screen : c.screens) {
            desktop |= screen.geometry;
            scales << screen.drawnScale;
        }
        const std::vector<ScreenPart> parts =
            screenPartsOfPicture(desktop, c.screens, desktopPictureScale(scales, c.layout), c.area);
        ASSERT_EQ(parts.size(), c.parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i].name, c.parts[i].name);
            EXPECT_EQ(parts[i].logical, c.parts[i].logical);
            EXPECT_EQ(parts[i].onPicture, c.parts[i].onPicture);
            EXPECT_EQ(parts[i].own, c.parts[i].own);
        }
    }
}

} // namespace
